// The views, the one shown (from the address's #hash) and its refresh at
// the interval the person picks, paused on request or while they type.

const VIEWS = {};
let refreshTimer = null;
// A line about the last action (an ended session), shown until the view changes.
let statusLine = null;

// render(argument) resolves to the view's nodes; argument is what follows
// the view's name in the hash (#session/72).
function registerView(name, title, render) {
  VIEWS[name] = {title, render};
}

function dataSource() {
  return document.getElementById('data-source').value;
}

function currentRoute() {
  const [name, ...rest] = location.hash.replace(/^#/, '').split('/');
  return VIEWS[name] ? {name, argument: decodeURIComponent(rest.join('/'))} :
                       {name: 'overview', argument: ''};
}

function setStatus(node) {
  statusLine = node;
  document.getElementById('status').replaceChildren(node || '');
}

// Draws the current view anew, keeping the old one on screen when
// refreshing; only the latest drawing started is shown.
let generation = 0;
let drawing = false;

async function showView(refreshing = false) {
  const mine = ++generation;
  drawing = true;
  const route = currentRoute();
  const view = VIEWS[route.name];
  const main = document.getElementById('view');
  document.getElementById('view-title').textContent =
      typeof view.title === 'function' ? view.title(route.argument) : view.title;
  for (const link of document.querySelectorAll('nav a[data-view]')) {
    link.classList.toggle('current', link.dataset.view === route.name);
  }
  if (!refreshing) main.replaceChildren(element('p', {class: 'hint'}, 'loading ...'));
  let nodes;
  try {
    nodes = await view.render(route.argument);
  } catch (error) {
    nodes = [errorNode(error)];
  }
  if (mine !== generation) return;
  drawing = false;
  main.replaceChildren(...nodes);
  main.dataset.view = route.name;
  main.dataset.rendered = String(Number(main.dataset.rendered || 0) + 1);
  document.getElementById('updated').textContent =
      'updated ' + new Date().toLocaleTimeString('en-GB');
}

// Reading or typing in the view holds the refresh back.
function refreshHeld() {
  const active = document.activeElement;
  return document.hidden || document.getElementById('pause').getAttribute('aria-pressed') === 'true' ||
         (active && active.closest('#view') && /^(INPUT|SELECT|TEXTAREA)$/.test(active.tagName)) ||
         String(window.getSelection()).length > 0;
}

function scheduleRefresh() {
  clearInterval(refreshTimer);
  const seconds = Number(document.getElementById('interval').value);
  refreshTimer = setInterval(() => {
    if (!drawing && !refreshHeld()) showView(true);
  }, seconds * 1000);
}

function togglePause() {
  const button = document.getElementById('pause');
  const paused = button.getAttribute('aria-pressed') !== 'true';
  button.setAttribute('aria-pressed', String(paused));
  button.textContent = paused ? 'Resume' : 'Pause';
  if (!paused) showView(true);
}

window.addEventListener('hashchange', () => {
  setStatus(null);
  showView();
});
