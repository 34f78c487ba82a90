// Views of one function's reply: the tablespaces with their use as bars,
// the three top-ten lists of 1020, and any other read-only function.

async function renderTablespaces() {
  const reply = await callFunction(1004, {data_source: dataSource()});
  const use = new Map(tablespaceUse(reply).map((space) => [space.name, space]));
  const nodes = replyTables('tablespaces', reply, {
    lead: (row) => {
      const space = use.get(row.tablespace_name);
      return space ? sizeBars(usageBar(space)) : '';
    },
  });
  return [element('p', {class: 'hint'}, 'Sizes in MB; red from 90 % used, amber from 80 %.'),
          ...nodes];
}

const TOP_SQL_TITLES = {SHARABLE_MEMORY: 'By sharable memory', PHYSICAL_READ: 'By physical reads',
                        LOGIC_READ: 'By logical reads'};

async function renderTopSql() {
  const reply = await callFunction(1020, {data_source: dataSource()});
  if (reply.result !== 0) return replyTables('top-sql', reply);
  return reply.datasets.map((dataset, i) => dataTable('top-sql-' + i, dataset, {
    functionId: 1020, title: TOP_SQL_TITLES[dataset.name] || dataset.name}));
}

registerView('tablespaces', 'Tablespaces', renderTablespaces);
registerView('topsql', 'Top SQL: the ten costliest statements by each measure', renderTopSql);
