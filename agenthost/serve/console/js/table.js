// Reply data sets as tables that sort by any column and filter by text;
// the order and the filter outlive a refresh.

const tableStates = {};

// Identifiers are numbers that read better without grouping.
const IDENTIFIER = /(^|_)(s?id\d?|spid|serial#|process|xid\w*|thread#|instance_number|file_id)$/i;

function columnKinds(dataset) {
  return dataset.fields.map((field, i) => {
    const values = dataset.rows.map((row) => row[i]).filter((v) => v !== null && v !== '');
    const numericColumn = values.length > 0 && values.every((v) => !Number.isNaN(numeric(v)));
    return {numeric: numericColumn, identifier: IDENTIFIER.test(field.name)};
  });
}

function compareValues(a, b, numericColumn) {
  if (a === null || a === '') return b === null || b === '' ? 0 : 1;
  if (b === null || b === '') return -1;
  return numericColumn ? numeric(a) - numeric(b) : String(a).localeCompare(String(b));
}

function headerCell(name, unit, state, index, onSort) {
  const arrow = state.column === index ? (state.descending ? ' \u25bc' : ' \u25b2') : '';
  return element('th', {'data-column': name, 'aria-sort': state.column === index ?
                                            (state.descending ? 'descending' : 'ascending') : null},
                 element('button', {type: 'button', class: 'sort', onclick: () => onSort(index)},
                         name, unit ? element('span', {class: 'unit'}, ' (' + unit + ')') : '',
                         arrow));
}

function valueCell(value, kind, threshold) {
  if (value === null) return element('td', {class: 'null'}, 'null');
  if (!kind.numeric) return element('td', {}, value);
  const level = severity(threshold, numeric(value));
  return element('td', {class: 'number' + (level ? ' ' + level : '')},
                 kind.identifier ? String(value) : formatNumber(value));
}

// key names the table's state; options: functionId (units, thresholds),
// lead(row object) for a first cell, link(row object) for a hash the
// row's first value leads to, title.
function dataTable(key, dataset, options = {}) {
  const state = tableStates[key] || (tableStates[key] = {column: -1, descending: false, filter: ''});
  const names = dataset.fields.map((field) => field.name);
  const lower = names.map((name) => name.toLowerCase());
  const kinds = columnKinds(dataset);
  const body = element('tbody');
  const count = element('span', {class: 'count'});
  const head = element('tr');
  const table = element('table', {class: 'reply', 'data-table': key}, element('thead', {}, head), body);

  function render() {
    head.replaceChildren(...(options.lead ? [element('th', {class: 'lead'}, '')] : []),
                         ...names.map((name, i) => headerCell(
                             name, columnUnit(options.functionId, name), state, i, sortBy)));
    const needle = state.filter.toLowerCase();
    let rows = dataset.rows.filter((row) => !needle || row.some(
        (value) => value !== null && String(value).toLowerCase().includes(needle)));
    if (state.column >= 0 && state.column < names.length) {
      const numericColumn = kinds[state.column].numeric;
      rows = rows.slice().sort((a, b) => compareValues(a[state.column], b[state.column],
                                                       numericColumn) *
                                         (state.descending ? -1 : 1));
    }
    body.replaceChildren(...rows.map((row) => {
      const object = Object.fromEntries(row.map((value, i) => [lower[i], value]));
      const cells = row.map((value, i) =>
          valueCell(value, kinds[i], columnThreshold(options.functionId, names[i])));
      const link = options.link && options.link(object);
      if (link && cells.length) {
        cells[0].replaceChildren(element('a', {href: link}, cells[0].textContent));
      }
      const line = element('tr', {}, cells);
      if (options.lead) line.prepend(element('td', {class: 'lead'}, options.lead(object)));
      return line;
    }));
    count.textContent = rows.length === dataset.rows.length ?
        dataset.rows.length + (dataset.rows.length === 1 ? ' row' : ' rows') :
        rows.length + ' of ' + dataset.rows.length + ' rows';
  }
  function sortBy(index) {
    state.descending = state.column === index ? !state.descending : kinds[index].numeric;
    state.column = index;
    render();
  }
  const filter = element('input', {type: 'search', class: 'filter', placeholder: 'filter',
                                   'aria-label': 'filter rows', value: state.filter});
  filter.addEventListener('input', () => {
    state.filter = filter.value;
    render();
  });
  render();
  const title = options.title || (dataset.name ? dataset.name : '');
  return element('div', {class: 'dataset'},
                 element('div', {class: 'table-bar'},
                         title ? element('h3', {}, title) : null, count, filter),
                 element('div', {class: 'scroll'}, table));
}

// Every data set of a reply, with an error or accounting fault said above.
function replyTables(key, reply, options = {}) {
  const nodes = [];
  if (reply.result !== 0) {
    const row = rowsOf(reply)[0];
    nodes.push(element('p', {class: 'error'}, 'function ' + reply.function + ' failed (' +
                       reply.result + ')' + (row && row.error_info ? ': ' + row.error_info : '')));
  }
  const accounting = reply.accounting;
  if (accounting && !accounting.balanced) {
    nodes.push(element('p', {class: 'error'}, 'host objects not given back as due: ' +
                       accounting.problems.join('; ')));
  }
  reply.datasets.forEach((dataset, i) =>
      nodes.push(dataTable(key + '-' + i, dataset, Object.assign({functionId: reply.function},
                                                                  options))));
  return nodes;
}
