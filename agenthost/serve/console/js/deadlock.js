// The deadlock view: one 1016 reply fills the table and draws the picture,
// a ring per cycle, each arrow from a session to the one it waits for (the
// reply lists a cycle's members in that order).

const NODE_WIDTH = 200;
const NODE_HEIGHT = 54;

function ringPicture(cycle, members) {
  const count = members.length;
  const radius = count === 2 ? 110 : 60 + 40 * count;
  // Flattened a little: the boxes are wider than high.
  const places = members.map((member, i) => {
    const angle = -Math.PI / 2 + 2 * Math.PI * i / count;
    return {x: radius * Math.cos(angle), y: 0.7 * radius * Math.sin(angle)};
  });
  const left = Math.min(...places.map((p) => p.x)) - NODE_WIDTH / 2 - 10;
  const top = Math.min(...places.map((p) => p.y)) - NODE_HEIGHT / 2 - 10;
  const width = Math.max(...places.map((p) => p.x)) + NODE_WIDTH / 2 + 10 - left;
  const height = Math.max(...places.map((p) => p.y)) + NODE_HEIGHT / 2 + 10 - top;
  const svg = svgElement('svg', {viewBox: [left, top, width, height].join(' '),
                                 class: 'ring', 'data-cycle': cycle, role: 'img'},
      svgElement('title', {}, 'cycle ' + cycle + ': ' +
                 members.map((m) => 'sid ' + m.sid).join(' waits for ') + ' waits for sid ' +
                 members[0].sid),
      svgElement('defs', {}, svgElement('marker', {id: 'arrow-' + cycle, viewBox: '0 0 10 10',
                                                   refX: 10, refY: 5, markerWidth: 8,
                                                   markerHeight: 8, orient: 'auto'},
                                        svgElement('path', {d: 'M0,0 L10,5 L0,10 z'}))));
  const group = svgElement('g');
  places.forEach((from, i) => {
    const to = places[(i + 1) % count];
    // From edge to edge of the boxes, along the line between their centres.
    const dx = to.x - from.x;
    const dy = to.y - from.y;
    const scale = Math.max(Math.abs(dx) / (NODE_WIDTH / 2 + 6), Math.abs(dy) / (NODE_HEIGHT / 2 + 6));
    const ox = dx / scale;
    const oy = dy / scale;
    group.append(svgElement('line', {class: 'waits-for', x1: from.x + ox, y1: from.y + oy,
                                     x2: to.x - ox, y2: to.y - oy,
                                     'marker-end': 'url(#arrow-' + cycle + ')'}));
  });
  members.forEach((member, i) => {
    const {x, y} = places[i];
    group.append(svgElement('g', {class: 'node', 'data-sid': member.sid},
        svgElement('rect', {x: x - NODE_WIDTH / 2, y: y - NODE_HEIGHT / 2, width: NODE_WIDTH,
                            height: NODE_HEIGHT, rx: 6}),
        svgElement('text', {x, y: y - 8}, 'sid ' + member.sid + ', serial# ' + member['serial#']),
        svgElement('text', {x, y: y + 8, class: 'detail'},
                   member.username + ' on ' + member.machine),
        svgElement('text', {x, y: y + 22, class: 'detail'}, member.program)));
  });
  svg.append(group);
  return svg;
}

function cyclesOf(members) {
  const cycles = new Map();
  for (const member of members) {
    if (!cycles.has(member.id)) cycles.set(member.id, []);
    cycles.get(member.id).push(member);
  }
  return cycles;
}

async function renderDeadlock() {
  const reply = await callFunction(1016, {data_source: dataSource()});
  if (reply.result !== 0) return replyTables('deadlock', reply);
  const members = rowsOf(reply);
  if (!members.length) {
    return [element('p', {id: 'deadlock-summary', class: 'done'},
                    'No deadlock: no session waits in a cycle.')];
  }
  const cycles = cyclesOf(members);
  return [
    element('p', {id: 'deadlock-summary', class: 'bad'},
            members.length + ' sessions in ' + cycles.size +
                (cycles.size === 1 ? ' deadlock cycle' : ' deadlock cycles') +
                '. Ending one of a cycle lets the others go on.'),
    element('div', {id: 'deadlock-picture'},
            [...cycles].map(([cycle, ring]) => ringPicture(cycle, ring))),
    ...replyTables('deadlock', reply, {
      lead: (member) => endButton(1017, {sid: member.sid, 'serial#': member['serial#']},
                                  'session ' + member.sid + ',' + member['serial#'], member.sid),
      link: null,
    }),
  ];
}

registerView('deadlock', 'Deadlock', renderDeadlock);
