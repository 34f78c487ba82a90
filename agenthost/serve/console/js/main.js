// The start: the function list, the instance in the header, the menu, and
// the first view.

// Functions that have a view of their own open it from the menu.
const FUNCTION_VIEWS = {1004: '#tablespaces', 1011: '#sessions', 1016: '#deadlock',
                        1020: '#topsql'};

async function showInstance() {
  const target = document.getElementById('instance');
  try {
    const reply = await callFunction(1002, {data_source: dataSource()});
    const instance = rowsOf(reply)[0];
    if (!instance) throw new Error('the instance is not known (1002 answered ' + reply.result + ')');
    const started = new Date(String(instance.startup_time).replace(' ', 'T'));
    const uptime = Number.isNaN(started.getTime()) ? '' :
        ', up ' + formatDuration(Math.max(0, (Date.now() - started.getTime()) / 1000));
    target.replaceChildren(element('strong', {}, instance.instance_name),
                           ' ' + instance.version + ' on ' + instance.host_name + uptime);
    target.title = 'started ' + instance.startup_time + ', ' + instance.status;
  } catch (error) {
    target.replaceChildren(element('span', {class: 'error'}, error.message));
  }
}

function menu() {
  const list = document.getElementById('functions');
  for (const f of functions) {
    const href = FUNCTION_VIEWS[f.function_id] || '#call/' + f.function_id;
    list.append(element('li', {}, element('a', {href, 'data-function': f.function_id,
                                                title: f.caption},
                                          element('span', {class: 'number'}, f.function_id),
                                          ' ' + functionName(f.function_id))));
  }
}

async function start() {
  document.getElementById('pause').addEventListener('click', togglePause);
  document.getElementById('interval').addEventListener('change', scheduleRefresh);
  document.getElementById('data-source').addEventListener('change', () => {
    showInstance();
    showView();
  });
  try {
    const list = await api('/api/functions');
    functions = list.functions;
    const sources = document.getElementById('data-source');
    for (const name of list.data_sources) sources.append(element('option', {value: name}, name));
    menu();
  } catch (error) {
    document.getElementById('view').replaceChildren(errorNode(error));
    return;
  }
  showInstance();
  await showView();
  scheduleRefresh();
}

document.addEventListener('DOMContentLoaded', start);
