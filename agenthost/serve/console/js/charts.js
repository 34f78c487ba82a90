// Charts over time from the history that the server keeps (/api/history),
// drawn with dygraphs, which is compiled into the page with the console.

const CHARTS = [
  {name: 'sessions', title: 'Sessions', unit: 'sessions',
   series: [['total', (p) => p.sessions_total], ['active', (p) => p.sessions_active]]},
  {name: 'cpu', title: 'CPU busy', unit: '%', range: [0, 100.5],
   series: [['CPU busy', (p) => percent(p.cpu_busy_ratio)]]},
  {name: 'hit-ratios', title: 'Cache hit ratios', unit: '%',
   series: [['buffer cache', (p) => percent(p.buffer_cache_hit_ratio)],
            ['dictionary cache', (p) => percent(p.dictionary_cache_hit_ratio)],
            ['library cache', (p) => percent(p.library_cache_hit_ratio)]]},
  {name: 'tablespaces', title: 'Used space per tablespace', unit: 'MB', series: tablespaceSeries},
  {name: 'waits', title: 'Locks waiting and sessions in deadlock', unit: 'sessions',
   series: [['locks waiting', (p) => p.locks_waiting],
            ['in deadlock', (p) => p.deadlocked_sessions]]},
];

function percent(ratio) {
  return typeof ratio === 'number' ? 100 * ratio : null;
}

// A series per tablespace that any point names.
function tablespaceSeries(points) {
  const names = [...new Set(points.flatMap((p) => (p.tablespaces || []).map((t) => t.name)))];
  return names.sort().map((name) => [name, (p) => {
    const space = (p.tablespaces || []).find((t) => t.name === name);
    return space ? space.used_bytes / 1048576 : null;
  }]);
}

function chartData(chart, points) {
  const series = typeof chart.series === 'function' ? chart.series(points) : chart.series;
  const rows = points.map((p) => [new Date(p.time * 1000), ...series.map(([, value]) => {
    const figure = p.success === false ? null : value(p);
    return typeof figure === 'number' ? figure : null;
  })]);
  return {labels: ['time', ...series.map(([label]) => label)], rows};
}

function chartBox(chart, points, width) {
  const {labels, rows} = chartData(chart, points);
  const plot = element('div', {class: 'plot'});
  const legend = element('div', {class: 'legend'});
  const box = element('figure', {class: 'chart', 'data-chart': chart.name,
                                 'data-points': rows.length},
                      element('figcaption', {}, chart.title + ' (' + chart.unit + ')'), plot, legend);
  if (rows.length && labels.length > 1) {
    const graph = new Dygraph(plot, rows, {
      labels, width, height: 200, legend: 'never', drawPoints: true,
      // The hit ratios scale to their figures, so that a drift shows.
      includeZero: chart.unit !== '%', connectSeparatedPoints: false, valueRange: chart.range,
      labelsKMB: chart.unit !== '%', axes: {x: {pixelsPerLabel: 70}},
    });
    // A legend of the page's own: dygraphs' colours its keys with style
    // attributes, which the page's policy refuses.
    const colours = graph.getColors();
    labels.slice(1).forEach((label, i) => {
      const key = element('span', {class: 'key'}, '\u25a0 ', element('span', {}, label));
      key.style.color = colours[i];
      legend.append(key);
    });
  } else {
    plot.append(element('p', {class: 'hint'}, 'no figures yet'));
  }
  return box;
}

async function renderCharts() {
  const history = await api('/api/history');
  const source = dataSource();
  const points = (history.points || []).filter((p) => p.data_source === source);
  const width = Math.max(320, Math.min(640, (document.getElementById('view').clientWidth - 100) / 2));
  if (!points.length) {
    return [element('p', {id: 'charts-empty'}, 'No history yet: the server has collected no ' +
                    'figures of ' + source + ' so far; it does every ' + history.interval_s + ' s.')];
  }
  return [element('p', {class: 'hint'}, points.length + ' points of ' + source + ', one every ' +
                  history.interval_s + ' s, oldest first.'),
          element('div', {class: 'charts'}, CHARTS.map((chart) => chartBox(chart, points, width)))];
}

registerView('charts', 'Charts', renderCharts);
