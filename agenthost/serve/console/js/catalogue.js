// What the console knows of each function: a readable name, the views that
// show it, and the units and thresholds of its columns.

const FUNCTION_NAMES = {
  1000: 'Function list', 1001: 'Database', 1002: 'Instance', 1003: 'Connections',
  1004: 'Tablespaces', 1005: 'Data files', 1006: 'Buffer cache hit ratio',
  1007: 'Dictionary cache hit ratio', 1008: 'Library cache hit ratio', 1009: 'SGA',
  1010: 'Rollback segment', 1011: 'Sessions', 1012: 'Locks', 1013: 'Locks by type',
  1014: 'Locked objects', 1015: 'CPU busy', 1016: 'Deadlocked sessions',
  1017: 'End a session (sid, serial#)', 1018: 'End a session (sid)',
  1019: 'SQL through the sub-service', 1020: 'Top SQL', 1999: 'Your own SQL',
};

function functionName(id) {
  return FUNCTION_NAMES[id] || 'Function ' + id;
}

// Units by function and upper-case column name; the header shows them.
const COLUMN_UNITS = {
  1004: {TOTAL_SPACE: 'MB', USED_SPACE: 'MB', FREE_SPACE: 'MB', FREE_PCT: '%'},
  1006: {BUFFER_HITS: '%'}, 1007: {DDHITS: '%'}, 1008: {LIBHITS: '%'},
  1009: {BYTES: 'MB'},
  1011: {USED_MEMORY: 'KB', CPU_USED: 'cs'},
  1012: {CTIME: 's'},
  1014: {WAIT_TIME: 's'},
  1015: {CPURATIO: '%'},
  1020: {SHARABLE_MEM: 'bytes'},
};

function columnUnit(functionId, column) {
  const units = COLUMN_UNITS[functionId];
  return (units && units[column.toUpperCase()]) || '';
}

// Where a figure turns amber or red, as the alerts of alerts/ page on them.
// low: a smaller figure is worse.
const THRESHOLDS = {
  tablespaceUsedPct: {warn: 80, bad: 90},
  tablespaceFreePct: {warn: 20, bad: 10, low: true},
  cpuPct: {warn: 75, bad: 90},
  buffer_cache: {warn: 95, bad: 90, low: true},
  dictionary_cache: {warn: 90, bad: 85, low: true},
  library_cache: {warn: 98, bad: 95, low: true},
};

// 'bad', 'warn' or '' for a figure against a threshold.
function severity(threshold, value) {
  if (!threshold || Number.isNaN(value)) return '';
  if (threshold.low) return value < threshold.bad ? 'bad' : value < threshold.warn ? 'warn' : '';
  return value >= threshold.bad ? 'bad' : value >= threshold.warn ? 'warn' : '';
}

// Column thresholds of the plain tables.
const COLUMN_THRESHOLDS = {
  1004: {FREE_PCT: THRESHOLDS.tablespaceFreePct},
  1006: {BUFFER_HITS: THRESHOLDS.buffer_cache},
  1007: {DDHITS: THRESHOLDS.dictionary_cache},
  1008: {LIBHITS: THRESHOLDS.library_cache},
  1015: {CPURATIO: THRESHOLDS.cpuPct},
};

function columnThreshold(functionId, column) {
  const thresholds = COLUMN_THRESHOLDS[functionId];
  return thresholds && thresholds[column.toUpperCase()];
}

// Oracle's own processes (PMON, SMON, ...) have no user and are no one's
// to end; 1011 shows the missing user as '-'.
function isBackgroundSession(session) {
  return !session.username || session.username === '-';
}
