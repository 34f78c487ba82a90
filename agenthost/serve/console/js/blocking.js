// Who waits for whom, from the locks of 1012: a session that requests a
// lock waits for every other session that holds the same one. The tree
// starts at the root blockers (blocking, waiting for no one), the one that
// holds up most sessions first.

const NO_LOCK = new Set(['none', 'null', null, '']);

function waitGraph(locks) {
  const holders = new Map();
  for (const lock of locks) {
    if (numeric(lock.request) > 0 || NO_LOCK.has(lock.lmode)) continue;
    const key = lock.type + ':' + lock.id1 + ':' + lock.id2;
    if (!holders.has(key)) holders.set(key, []);
    holders.get(key).push(lock);
  }
  const waitsFor = new Map();
  const waitedBy = new Map();
  const edges = new Map();  // waiter sid -> [{holder, lock}]
  for (const lock of locks) {
    if (!(numeric(lock.request) > 0)) continue;
    const waiter = String(lock.sid);
    for (const held of holders.get(lock.type + ':' + lock.id1 + ':' + lock.id2) || []) {
      const holder = String(held.sid);
      if (holder === waiter) continue;
      if (!waitsFor.has(waiter)) waitsFor.set(waiter, new Set());
      if (!waitedBy.has(holder)) waitedBy.set(holder, new Set());
      waitsFor.get(waiter).add(holder);
      waitedBy.get(holder).add(waiter);
      if (!edges.has(waiter)) edges.set(waiter, []);
      edges.get(waiter).push({holder, lock, held});
    }
  }
  return {waitsFor, waitedBy, edges};
}

// Every session behind sid, directly or not.
function behind(graph, sid, seen = new Set()) {
  for (const waiter of graph.waitedBy.get(sid) || []) {
    if (seen.has(waiter)) continue;
    seen.add(waiter);
    behind(graph, waiter, seen);
  }
  return seen;
}

function sessionLabel(sessions, sid) {
  const session = sessions.get(sid);
  return element('span', {class: 'who'}, element('a', {href: '#session/' + sid}, 'sid ' + sid),
                 session ? ' ' + session.username + ' on ' + session.machine + ', ' +
                           session.program : ' (no longer in the session list)');
}

function treeNode(graph, sessions, sid, edge, path) {
  const line = element('div', {class: 'tree-line'}, sessionLabel(sessions, sid));
  if (edge) {
    line.append(element('span', {class: 'wait'}, ' waits ' + formatNumber(edge.lock.ctime) +
                        ' s for ' + edge.lock.type + ' ' + edge.lock.id1 + '/' + edge.lock.id2 +
                        ' (requests mode ' + edge.lock.request + ')'));
  } else {
    const session = sessions.get(sid);
    line.append(element('span', {class: 'wait'}, ' root blocker, ' +
                        (session ? session.status.toLowerCase() + ', ' + session.event : '') +
                        ', holds up ' + behind(graph, sid).size + ' sessions '));
    if (session && !isBackgroundSession(session)) {
      line.append(endButton(1018, {session_id: Number(sid)}, 'session ' + sid, sid));
    }
  }
  const item = element('li', {'data-sid': sid}, line);
  const children = [...(graph.waitedBy.get(sid) || [])].filter((w) => !path.has(w));
  if (children.length) {
    const nextPath = new Set(path).add(sid);
    item.append(element('ul', {}, children.sort((a, b) => Number(a) - Number(b)).map((waiter) =>
        treeNode(graph, sessions, waiter,
                 graph.edges.get(waiter).find((e) => e.holder === sid), nextPath))));
  }
  return item;
}

async function renderBlocking() {
  const source = dataSource();
  const [locks, sessionReply] = await Promise.all([
    callFunction(1012, {data_source: source}), callFunction(1011, {data_source: source})]);
  if (locks.result !== 0) return replyTables('blocking-locks', locks);
  const graph = waitGraph(rowsOf(locks));
  const sessions = new Map(rowsOf(sessionReply).map((s) => [String(s.sid), s]));
  const roots = [...graph.waitedBy.keys()].filter((sid) => !graph.waitsFor.has(sid))
                    .sort((a, b) => behind(graph, b).size - behind(graph, a).size);
  const reached = new Set(roots.flatMap((root) => [root, ...behind(graph, root)]));
  const inCycles = [...graph.waitsFor.keys()].filter((sid) => !reached.has(sid));
  const nodes = [];
  if (!roots.length && !inCycles.length) {
    nodes.push(element('p', {id: 'blocking-summary'}, 'No session waits for a lock.'));
  } else {
    nodes.push(element('p', {id: 'blocking-summary'},
                       roots.length + (roots.length === 1 ? ' root blocker' : ' root blockers') +
                       ', ' + graph.waitsFor.size + ' sessions waiting.'));
  }
  if (roots.length) {
    nodes.push(element('ul', {class: 'tree', id: 'blocking-tree'},
                       roots.map((root) => treeNode(graph, sessions, root, null, new Set()))));
  }
  if (inCycles.length) {
    nodes.push(element('p', {class: 'bad'}, 'Waiting in or behind a cycle, with no root blocker: ',
                       inCycles.flatMap((sid) => [sessionLabel(sessions, sid), '; ']),
                       element('a', {href: '#deadlock'}, 'see the deadlock')));
  }
  return nodes;
}

registerView('blocking', 'Blocking sessions', renderBlocking);
