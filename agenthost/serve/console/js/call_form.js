// Any function by its number, with the parameters the person gives. A
// function that only reads is called at once and on each refresh; one
// that changes the database or runs the person's SQL only when they
// confirm.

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

let functions = [];
// Per function: the parameters last called with, and for those that change
// the database the reply, which a refresh shows again instead of calling.
const lastCalls = {};

function parameterRow(name, value) {
  const row = element('tr', {},
                      element('td', {}, element('input', {class: 'name', value: name || '',
                                                          'aria-label': 'parameter name'})),
                      element('td', {}, element('input', {class: 'value', value: value ?? '',
                                                          'aria-label': 'parameter value'})));
  row.append(element('td', {}, element('button', {type: 'button', onclick: () => row.remove()},
                                       'remove')));
  return row;
}

function formParameters(form) {
  const parameters = {};
  for (const row of form.querySelectorAll('tbody tr')) {
    const name = row.querySelector('.name').value.trim();
    const value = row.querySelector('.value').value;
    if (!name || value === '') continue;
    parameters[name] = /^[+-]?\d+$/.test(value) && Math.abs(Number(value)) <= 2147483647 ?
                       Number(value) : value;
  }
  return parameters;
}

function defaultParameters(id) {
  const parameters = {};
  for (const name of PARAMETERS[id] || DEFAULT_PARAMETERS) {
    parameters[name] = name === 'data_source' ? dataSource() : '';
  }
  return parameters;
}

async function renderCall(argument) {
  const id = Number(argument);
  const entry = functions.find((f) => f.function_id === id);
  if (!entry) return [element('p', {class: 'error'}, 'The plug-in has no function ' + argument + '.')];
  const last = lastCalls[id] || (lastCalls[id] = {parameters: defaultParameters(id), reply: null});
  const body = element('tbody', {},
                       Object.entries(last.parameters).map(([name, value]) => parameterRow(name, value)));
  const replyBox = element('div', {id: 'call-reply'});
  const form = element('form', {id: 'call-form'},
      element('p', {class: 'hint'}, entry.caption + ' (' + id + ')' +
              (entry.post_only ? ': changes the database or runs your own SQL' : '')),
      element('table', {class: 'parameters'},
              element('thead', {}, element('tr', {}, element('th', {}, 'parameter'),
                                           element('th', {}, 'value'), element('th', {}, ''))),
              body),
      element('p', {class: 'hint'},
              'A whole number is sent as an integer, anything else as a text; empty values are left out.'),
      element('button', {type: 'button', onclick: () => body.append(parameterRow())},
              'Add a parameter'),
      ' ', element('button', {type: 'submit', id: 'call'}, 'Call'));
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    if (entry.post_only &&
        !window.confirm(functionName(id) + ' changes the database or runs your own SQL. Call it?')) {
      return;
    }
    last.parameters = formParameters(form);
    replyBox.replaceChildren(element('p', {class: 'hint'}, 'calling ' + id + ' ...'));
    try {
      const reply = await callFunction(id, last.parameters);
      if (entry.post_only) last.reply = reply;
      replyBox.replaceChildren(...replyTables('call-' + id, reply));
    } catch (error) {
      replyBox.replaceChildren(errorNode(error));
    }
  });
  if (entry.post_only) {
    if (last.reply) replyBox.append(...replyTables('call-' + id, last.reply));
  } else {
    replyBox.append(...replyTables('call-' + id, await callFunction(id, last.parameters)));
  }
  return [form, replyBox];
}

registerView('call', (argument) => argument + ' ' + functionName(Number(argument)), renderCall);
