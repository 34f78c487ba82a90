// The sessions (1011), each leading to its SQL, waits and locks; End offers
// itself only for sessions that someone may end.

function sessionLead(session) {
  if (isBackgroundSession(session)) return element('span', {class: 'hint'}, 'background');
  return endButton(1018, {session_id: Number(session.sid)}, 'session ' + session.sid,
                   session.sid);
}

async function renderSessions() {
  const reply = await callFunction(1011, {data_source: dataSource()});
  return replyTables('sessions', reply, {
    lead: sessionLead,
    link: (session) => '#session/' + encodeURIComponent(session.sid),
  });
}

// The statement a session runs, through the client's own SQL (1999), which
// the lab answers from its dictionary views as Oracle would.
async function sessionSql(sid) {
  if (!/^\d+$/.test(sid)) return [];
  const reply = await callFunction(1999, {
    data_source: dataSource(),
    sql: 'select s.sql_id, a.sql_text from v$session s left join v$sqlarea a ' +
         'on a.sql_id = s.sql_id where s.sid = ' + sid,
  });
  return reply.result === 0 ? rowsOf(reply) : [];
}

function facts(pairs, id) {
  return element('dl', {class: 'facts', id}, pairs.flatMap(([name, value]) => [
    element('dt', {}, name), element('dd', {}, value === null || value === undefined ? '-' : value)]));
}

async function renderSession(sid) {
  const source = dataSource();
  const [sessions, locks, objects, sql] = await Promise.all([
    callFunction(1011, {data_source: source}), callFunction(1012, {data_source: source}),
    callFunction(1014, {data_source: source}), sessionSql(sid)]);
  const session = rowsOf(sessions).find((row) => String(row.sid) === sid);
  if (!session) {
    return [element('p', {}, 'Session ' + sid + ' is gone: it logged off or was ended. ',
                    element('a', {href: '#sessions'}, 'All sessions'))];
  }
  const graph = waitGraph(rowsOf(locks));
  const blockers = [...(graph.waitsFor.get(sid) || [])];
  const waiters = [...(graph.waitedBy.get(sid) || [])];
  const sessionLink = (other) => element('a', {href: '#session/' + other}, 'sid ' + other);
  const statement = sql[0] || {};
  return [
    element('div', {class: 'session-actions'},
            isBackgroundSession(session) ? element('span', {class: 'hint'},
                                                   'a background process of the instance') :
                                           endButton(1018, {session_id: Number(sid)},
                                                     'session ' + sid, sid),
            ' ', element('a', {href: '#sessions'}, 'All sessions')),
    facts([['user', session.username], ['OS user', session.osuser], ['machine', session.machine],
           ['program', session.program], ['status', session.status],
           ['logged on', session.logon_time], ['server process', session.spid],
           ['memory', formatNumber(session.used_memory) + ' KB'],
           ['CPU', formatNumber(session.cpu_used) + ' cs'],
           ['reads', formatNumber(session.physical_reads) + ' physical, ' +
                     formatNumber(session.logical_reads) + ' logical']]),
    element('h3', {}, 'SQL'),
    statement.sql_text ? element('pre', {class: 'sql', id: 'session-sql'}, statement.sql_text) :
                         element('p', {class: 'hint', id: 'session-sql'},
                                 statement.sql_id ? 'statement ' + statement.sql_id +
                                                        ' (its text is no longer cached)' :
                                                    'no statement running'),
    element('h3', {}, 'Waits'),
    facts([['state', session.state], ['event', session.event],
           ['waits for', blockers.length ? blockers.flatMap((b) => [sessionLink(b), ' ']) :
                                           'no one'],
           ['blocks', waiters.length ? waiters.flatMap((w) => [sessionLink(w), ' ']) : 'no one']],
          'session-waits'),
    element('h3', {}, 'Locks'),
    dataTable('session-locks', datasetWhere(locks, (lock) => String(lock.sid) === sid),
              {functionId: 1012}),
    element('h3', {}, 'Locked objects'),
    dataTable('session-objects',
              datasetWhere(objects, (object) => String(object.session_id) === sid),
              {functionId: 1014}),
  ];
}

registerView('sessions', 'Sessions', renderSessions);
registerView('session', (sid) => 'Session ' + sid, renderSession);
