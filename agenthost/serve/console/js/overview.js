// The first page: the instance at a glance, each figure leading to its view.

const OVERVIEW_CALLS = [1003, 1004, 1006, 1007, 1008, 1012, 1015, 1016];

function firstFigure(reply) {
  const row = reply.datasets[0] && reply.datasets[0].rows[0];
  return row ? numeric(row[0]) : NaN;
}

function tile(name, href, value, detail, level) {
  return element('a', {class: 'tile' + (level ? ' ' + level : ''), href, 'data-tile': name},
                 element('span', {class: 'tile-name'}, name),
                 element('span', {class: 'tile-value'}, value),
                 element('span', {class: 'tile-detail'}, detail));
}

function percentTile(name, href, reply, threshold) {
  if (reply.result !== 0) return tile(name, href, '?', 'the call failed', 'bad');
  const value = firstFigure(reply);
  return tile(name, href, Number.isNaN(value) ? '?' : formatNumber(value) + ' %',
              threshold.low ? 'usual floor ' + threshold.bad + ' %' :
                              'busy above ' + threshold.bad + ' %',
              severity(threshold, value));
}

// Tablespaces by share used, fullest first.
function tablespaceUse(reply) {
  return rowsOf(reply).map((row) => {
    const total = numeric(row.total_space);
    const used = numeric(row.used_space);
    return {name: row.tablespace_name, total, used,
            percent: total > 0 ? 100 * used / total : 0};
  }).sort((a, b) => b.percent - a.percent);
}

function usageBar(space) {
  const level = severity(THRESHOLDS.tablespaceUsedPct, space.percent);
  return element('div', {class: 'bar-row', 'data-tablespace': space.name},
                 element('span', {class: 'bar-name'}, space.name),
                 element('span', {class: 'bar'},
                         element('span', {class: 'bar-fill ' + level,
                                          'data-percent': space.percent.toFixed(1)})),
                 element('span', {class: 'bar-figure' + (level ? ' ' + level : '')},
                         formatNumber(space.percent.toFixed(1)) + ' % of ' +
                         formatNumber(space.total) + ' MB'));
}

// The bars' widths are set through the DOM, which the page's policy allows,
// not through style attributes, which it does not.
function sizeBars(root) {
  for (const fill of root.querySelectorAll('.bar-fill[data-percent]')) {
    fill.style.width = Math.min(100, Number(fill.dataset.percent)) + '%';
  }
  return root;
}

function waitingLocks(reply) {
  return rowsOf(reply).filter((lock) => numeric(lock.request) > 0);
}

async function renderOverview() {
  const source = dataSource();
  const replies = await Promise.all(
      OVERVIEW_CALLS.map((id) => callFunction(id, {data_source: source})));
  const [connections, tablespaces, buffer, dictionary, library, locks, cpu, deadlock] = replies;
  const sessions = rowsOf(connections)[0] || {};
  const waiting = waitingLocks(locks);
  const cycles = new Set(rowsOf(deadlock).map((member) => member.id));
  const members = rowsOf(deadlock).length;
  const tiles = element('div', {class: 'tiles'},
      tile('Sessions', '#sessions', formatNumber(sessions.connect_num ?? '?'),
           formatNumber(sessions.active_user ?? '?') + ' active users'),
      percentTile('CPU busy', '#call/1015', cpu, THRESHOLDS.cpuPct),
      percentTile('Buffer cache hits', '#call/1006', buffer, THRESHOLDS.buffer_cache),
      percentTile('Dictionary cache hits', '#call/1007', dictionary, THRESHOLDS.dictionary_cache),
      percentTile('Library cache hits', '#call/1008', library, THRESHOLDS.library_cache),
      tile('Locks waiting', '#blocking', String(waiting.length),
           waiting.length ? 'sessions queue behind a lock' : 'no session waits for a lock',
           waiting.length ? 'warn' : ''),
      deadlock.result !== 0 ? tile('Deadlock', '#deadlock', '?', 'the call failed', 'bad') :
          tile('Deadlock', '#deadlock', members ? 'yes' : 'none',
               members ? members + ' sessions in ' + cycles.size +
                             (cycles.size === 1 ? ' cycle' : ' cycles') :
                         'no session waits in a cycle',
               members ? 'bad' : ''));
  const fullest = tablespaceUse(tablespaces).slice(0, 5);
  return [tiles,
          element('section', {class: 'fullest'},
                  element('h3', {}, element('a', {href: '#tablespaces'}, 'Fullest tablespaces')),
                  sizeBars(element('div', {class: 'bars'}, fullest.map(usageBar))))];
}

registerView('overview', 'Overview', renderOverview);
