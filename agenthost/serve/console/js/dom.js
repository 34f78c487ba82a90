// Building the page's nodes, formatting figures and calling the server.

function element(tag, attributes, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes || {})) {
    if (value === undefined || value === null || value === false) continue;
    if (name === 'class') node.className = value;
    else if (name.startsWith('on')) node.addEventListener(name.slice(2), value);
    else node.setAttribute(name, value === true ? '' : value);
  }
  for (const child of children.flat()) {
    if (child === null || child === undefined) continue;
    node.append(child instanceof Node ? child : String(child));
  }
  return node;
}

const SVG_NS = 'http://www.w3.org/2000/svg';

function svgElement(tag, attributes, ...children) {
  const node = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
  for (const child of children) node.append(child instanceof Node ? child : String(child));
  return node;
}

// A figure as a number, or NaN for a text that is none (the plug-in sends
// many numbers as texts).
function numeric(value) {
  if (typeof value === 'number') return value;
  if (typeof value !== 'string' || value.trim() === '') return NaN;
  return /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i.test(value.trim()) ? Number(value) : NaN;
}

const GROUPING = new Intl.NumberFormat('en-US', {maximumFractionDigits: 2});

function formatNumber(value) {
  const number = numeric(value);
  return Number.isNaN(number) ? String(value) : GROUPING.format(number);
}

function formatDuration(seconds) {
  const days = Math.floor(seconds / 86400);
  const hours = Math.floor((seconds % 86400) / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  return (days ? days + ' d ' : '') + (days || hours ? hours + ' h ' : '') + minutes + ' min';
}

async function api(path, options) {
  const response = await fetch(path, options);
  const type = response.headers.get('Content-Type') || '';
  const body = type.startsWith('application/json') ? await response.json() : await response.text();
  if (!response.ok) {
    const error = new Error(body && body.error ? body.error :
                            response.status + ' ' + response.statusText);
    error.status = response.status;
    throw error;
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

// The first data set of a reply as objects keyed by lower-case field name.
function rowsOf(reply, index = 0) {
  const dataset = reply.datasets[index];
  if (!dataset) return [];
  const names = dataset.fields.map((field) => field.name.toLowerCase());
  return dataset.rows.map((row) => Object.fromEntries(row.map((value, i) => [names[i], value])));
}

function errorNode(error) {
  return element('p', {class: 'error'}, error.message || String(error));
}

// The first data set of a reply with only the rows whose object keep() takes.
function datasetWhere(reply, keep) {
  const dataset = reply.datasets[0] || {name: '', fields: [], rows: []};
  const objects = rowsOf(reply);
  return Object.assign({}, dataset, {rows: dataset.rows.filter((row, i) => keep(objects[i]))});
}
