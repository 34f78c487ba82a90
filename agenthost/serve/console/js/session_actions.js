// Ending a session after the person confirms, by 1017 (sid and serial#) or
// 1018 (sid alone; it looks the serial number up), then the view anew.

async function endSession(call, parameters, description) {
  if (!window.confirm('End ' + description + '? Its transaction is rolled back.')) return;
  try {
    const reply = await callFunction(call, Object.assign({data_source: dataSource()}, parameters));
    const row = rowsOf(reply)[0] || {};
    setStatus(element('p', {class: reply.result === 0 ? 'done' : 'error', id: 'action-result'},
                      description + ': ' + (reply.result === 0 ? 'ended' : 'not ended') + ' (' +
                      [row.error_no, row.error_info].filter((v) => v !== undefined).join(' ') +
                      ')'));
  } catch (error) {
    setStatus(errorNode(error));
  }
  await showView(true);
}

function endButton(call, parameters, description, sid) {
  return element('button', {type: 'button', class: 'end-session', 'data-sid': sid,
                            onclick: () => endSession(call, parameters, description)},
                 'End');
}
