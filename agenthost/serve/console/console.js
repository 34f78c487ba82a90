'use strict';

// What each function reads from its request, to prefill the form; the host
// sends whatever the person adds as well.
const PARAMETERS = {
  1000: [],
  1017: ['sid', 'serial#', 'data_source'],
  1018: ['session_id', 'data_source'],
  1019: ['timeout', 'error_pathinfo', 'sql'],
  1999: ['sql', 'data_source'],
};
const DEFAULT_PARAMETERS = ['data_source', 'version'];
// Replies with more fields than this show each row as a list of its own,
// unless the person asks for plain tables.
const WIDE_ROW = 8;

let functions = [];

function element(tag, attributes, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes || {})) {
    if (name === 'class') node.className = value;
    else if (name.startsWith('on')) node.addEventListener(name.slice(2), value);
    else node.setAttribute(name, value);
  }
  for (const child of children) {
    node.append(child instanceof Node ? child : String(child));
  }
  return node;
}

async function api(path, options) {
  const response = await fetch(path, options);
  const type = response.headers.get('Content-Type') || '';
  const body = type.startsWith('application/json') ? await response.json() : await response.text();
  if (!response.ok) {
    const cause = body && body.error ? body.error : response.status + ' ' + response.statusText;
    throw new Error(cause);
  }
  return body;
}

function callFunction(id, parameters) {
  return api('/api/call/' + id, {
    method: 'POST',
    headers: {'Content-Type': 'application/json'},
    body: JSON.stringify(parameters),
  });
}

function dataSource() {
  return document.getElementById('data-source').value;
}

function cell(value, field) {
  if (value === null) return element('td', {class: 'null'}, 'null');
  return element('td', {class: typeof value === 'number' ? 'integer' : ''}, value);
}

// One data set: a table, or for wide rows a list per row; extra(row) may add
// a last cell.
function renderDataset(dataset, extra) {
  const names = dataset.fields.map((field) => field.name);
  const title = (dataset.name ? '"' + dataset.name + '", ' : '') + dataset.rows.length +
                (dataset.rows.length === 1 ? ' row' : ' rows') +
                (dataset.return_code ? ', return code ' + dataset.return_code : '');
  const box = element('div', {class: 'dataset'}, element('p', {class: 'summary'}, title));
  if (names.length > WIDE_ROW && document.getElementById('expand-wide').checked) {
    dataset.rows.forEach((row, index) => {
      const list = element('dl', {class: 'expanded'});
      row.forEach((value, i) => list.append(element('dt', {}, names[i]),
                                            element('dd', {}, value === null ? 'null' : value)));
      const tail = extra && extra(row, names);
      if (tail) list.append(element('dt', {}, ''), element('dd', {}, tail));
      box.append(element('p', {}, 'row ' + (index + 1)), list);
    });
    return box;
  }
  const head = element('tr', {}, ...names.map((name) => element('th', {}, name)));
  if (extra) head.append(element('th', {}, ''));
  const body = element('tbody');
  for (const row of dataset.rows) {
    const line = element('tr', {}, ...row.map((value, i) => cell(value, dataset.fields[i])));
    if (extra) line.append(element('td', {}, extra(row, names) || ''));
    body.append(line);
  }
  box.append(element('table', {class: 'reply'}, element('thead', {}, head), body));
  return box;
}

function renderReply(target, reply, extra) {
  // Kept, so that switching the layout shows the same reply again.
  target.lastReply = [reply, extra];
  target.replaceChildren(element('p', {class: 'summary'},
                                 'function ' + reply.function + ': result ' + reply.result));
  for (const dataset of reply.datasets) target.append(renderDataset(dataset, extra));
  const accounting = reply.accounting;
  if (accounting && !accounting.balanced) {
    target.append(element('p', {class: 'error'},
                          'host objects not given back as due: ' + accounting.problems.join('; ')));
  }
  for (const record of (accounting && accounting.business_log) || []) {
    target.append(element('p', {class: 'hint'}, 'business log: ' + record.path + ' ' +
                          record.error_no + ' ' + record.error_info));
  }
}

function showError(target, error) {
  target.replaceChildren(element('p', {class: 'error'}, error.message));
}

function showView(name) {
  for (const view of ['call', 'sessions', 'deadlock']) {
    document.getElementById(view + '-view').hidden = view !== name;
  }
  if (name === 'sessions') loadSessions();
  if (name === 'deadlock') loadDeadlock();
}

// --- the call form ---

function addParameter(name, value) {
  const row = element('tr', {},
                      element('td', {}, element('input', {class: 'name', value: name || ''})),
                      element('td', {}, element('input', {class: 'value', value: value || ''})));
  row.append(element('td', {}, element('button', {type: 'button', onclick: () => row.remove()},
                                       'remove')));
  document.querySelector('#parameters tbody').append(row);
}

function selectFunction(id) {
  document.getElementById('function').value = String(id);
  const entry = functions.find((f) => f.function_id === id);
  document.getElementById('call-title').textContent =
      entry ? entry.caption + ' (' + id + ')' : 'Call a function';
  document.querySelector('#parameters tbody').replaceChildren();
  for (const name of PARAMETERS[id] || DEFAULT_PARAMETERS) {
    addParameter(name, name === 'data_source' ? dataSource() : '');
  }
  document.getElementById('call-reply').replaceChildren();
  showView('call');
}

function formParameters() {
  const parameters = {};
  for (const row of document.querySelectorAll('#parameters tbody tr')) {
    const name = row.querySelector('.name').value.trim();
    const value = row.querySelector('.value').value;
    if (!name || value === '') continue;
    parameters[name] = /^[+-]?\d+$/.test(value) && Number.isSafeInteger(Number(value)) &&
                       Math.abs(Number(value)) <= 2147483647 ? Number(value) : value;
  }
  return parameters;
}

async function submitCall(event) {
  event.preventDefault();
  const target = document.getElementById('call-reply');
  const id = Number(document.getElementById('function').value);
  const entry = functions.find((f) => f.function_id === id);
  if (entry && entry.post_only && !window.confirm(
          entry.caption + ' changes the database or runs your own SQL. Call it?')) {
    return;
  }
  target.replaceChildren(element('p', {}, 'calling ' + id + ' ...'));
  try {
    renderReply(target, await callFunction(id, formParameters()));
  } catch (error) {
    showError(target, error);
  }
}

// --- ending sessions ---

async function endSession(status, call, parameters, description, reload) {
  if (!window.confirm('End ' + description + '?')) return;
  try {
    const reply = await callFunction(call, Object.assign({data_source: dataSource()}, parameters));
    const row = reply.datasets[0] && reply.datasets[0].rows[0];
    status.replaceChildren(element('p', {class: reply.result === 0 ? '' : 'error'},
                                   description + ': ' + (row ? row.join(' ') : 'result ' +
                                                         reply.result)));
  } catch (error) {
    showError(status, error);
  }
  await reload(false);
}

function field(row, names, name) {
  const index = names.findIndex((n) => n.toLowerCase() === name);
  return index < 0 ? undefined : row[index];
}

async function loadSessions(clearStatus = true) {
  const status = document.getElementById('sessions-status');
  const target = document.getElementById('sessions-reply');
  if (clearStatus) status.replaceChildren();
  try {
    const reply = await callFunction(1011, {data_source: dataSource()});
    // The session list has no serial numbers: 1018 looks the serial number up.
    renderReply(target, reply, (row, names) => {
      const sid = Number(field(row, names, 'sid'));
      if (!Number.isInteger(sid)) return null;
      return element('button', {type: 'button', class: 'end-session', 'data-sid': sid, onclick: () =>
          endSession(status, 1018, {session_id: sid}, 'session ' + sid, loadSessions)},
                     'End session');
    });
  } catch (error) {
    showError(target, error);
  }
}

async function loadDeadlock(clearStatus = true) {
  const status = document.getElementById('deadlock-status');
  const picture = document.getElementById('deadlock-picture');
  const target = document.getElementById('deadlock-reply');
  if (clearStatus) status.replaceChildren();
  try {
    const reply = await callFunction(1016, {data_source: dataSource()});
    const rows = reply.datasets[0] ? reply.datasets[0].rows.length : 0;
    renderReply(target, reply, (row, names) => {
      const sid = field(row, names, 'sid');
      const serial = field(row, names, 'serial#');
      if (!Number.isInteger(sid) || !Number.isInteger(serial)) return null;
      return element('button', {type: 'button', class: 'end-session', 'data-sid': sid, onclick: () =>
          endSession(status, 1017, {sid: sid, 'serial#': serial},
                     'session ' + sid + ',' + serial, loadDeadlock)}, 'End session');
    });
    document.getElementById('deadlock-summary').textContent = reply.result !== 0 ? '' :
        rows === 0 ? 'no deadlock' : rows + ' sessions in deadlock cycles';
    const svg = await api('/api/deadlock.svg?data_source=' + encodeURIComponent(dataSource()));
    // Parsed as an image: nothing in it runs, and the policy allows no inline script.
    const parsed = new DOMParser().parseFromString(svg, 'image/svg+xml').documentElement;
    picture.replaceChildren(parsed.nodeName === 'svg' ? document.importNode(parsed, true) :
                            element('p', {class: 'error'}, 'the picture is no SVG'));
  } catch (error) {
    showError(picture, error);
  }
}

// --- start ---

async function start() {
  document.getElementById('show-call').addEventListener('click', () => showView('call'));
  document.getElementById('show-sessions').addEventListener('click', () => showView('sessions'));
  document.getElementById('show-deadlock').addEventListener('click', () => showView('deadlock'));
  document.getElementById('refresh-sessions').addEventListener('click', () => loadSessions());
  document.getElementById('refresh-deadlock').addEventListener('click', () => loadDeadlock());
  document.getElementById('add-parameter').addEventListener('click', () => addParameter());
  document.getElementById('call-form').addEventListener('submit', submitCall);
  document.getElementById('expand-wide').addEventListener('change', () => {
    for (const id of ['call-reply', 'sessions-reply', 'deadlock-reply']) {
      const target = document.getElementById(id);
      if (target.lastReply) renderReply(target, ...target.lastReply);
    }
  });
  document.getElementById('function').addEventListener(
      'change', (event) => selectFunction(Number(event.target.value)));
  try {
    const list = await api('/api/functions');
    functions = list.functions;
    document.getElementById('library').textContent = list.library + ' ' + list.version;
    const sources = document.getElementById('data-source');
    for (const name of list.data_sources) sources.append(element('option', {value: name}, name));
    const menu = document.getElementById('functions');
    const choice = document.getElementById('function');
    for (const f of functions) {
      const label = f.function_id + ' ' + f.caption;
      menu.append(element('li', {}, element('button', {type: 'button', 'data-function': f.function_id,
                                                         onclick: () => selectFunction(f.function_id)},
                                            label)));
      choice.append(element('option', {value: f.function_id}, label));
    }
    selectFunction(functions.length ? functions[0].function_id : 1000);
  } catch (error) {
    showError(document.getElementById('call-reply'), error);
  }
}

document.addEventListener('DOMContentLoaded', start);
