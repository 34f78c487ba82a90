/*
 * Records the cycles of a wait-for graph that one depth-limited search per session meets. Edges
 * are kept as they arrive; FindCycles then ranks the sessions, drops edges the search would not
 * look at, packs the rest into rows and labels strong components before searching. The searches
 * share one path, and each return to the root is compared with the cycles recorded so far. Edge
 * order matters, since it decides which cycles are met and when.
 */
#include "deadlock/cycle_finder.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "deadlock/internal/session_hash.h"

namespace dovin {

using deadlock_internal::Mix;
using deadlock_internal::SessionVertex;
using deadlock_internal::StrongComponents;

void CycleFinder::AddEdge(int32_t waiting, int32_t holding) {
  const int32_t from = index_.IndexOf(waiting);
  edges_.push_back({from, index_.IndexOf(holding)});
}

int32_t CycleFinder::FindCycles() {
  BuildGraph();
  const std::vector<int32_t> component = StrongComponents(graph_);
  for (size_t v = 0; v < vertices_.size(); ++v) vertices_[v].component = component[v];

  for (int32_t root = 0; root < static_cast<int32_t>(vertices_.size()); ++root) {
    root_ = root;
    depth_ = 0;
    root_component_ = vertices_[root].component;
    Search(root);
  }
  return cycle_count_;
}

void CycleFinder::BuildGraph() {
  const std::vector<int32_t> vertex_of = RankVertices();
  DropUnwalkedEdges(vertex_of);

  // Counted one place ahead, so that filling moves each vertex's offset from
  // the start of its row to the end, where the next row starts.
  std::vector<int32_t>& offsets = graph_.offsets;
  // With 2, 0 and 1 edges in three rows the sums are 0 0 2 2 3, filling makes them 0 2 2 3 3, and
  // dropping the last leaves 0 2 2 3: row v runs from offsets[v] to offsets[v + 1].
  offsets.assign(vertices_.size() + 2, 0);
  for (const Edge& edge : edges_) ++offsets[vertex_of[edge.waiting] + 2];
  std::partial_sum(offsets.begin(), offsets.end(), offsets.begin());
  graph_.targets.resize(edges_.size());
  for (const Edge& edge : edges_) {
    graph_.targets[offsets[vertex_of[edge.waiting] + 1]++] = vertex_of[edge.holding];
  }
  offsets.pop_back();
  edges_ = std::vector<Edge>();
}

void CycleFinder::DropUnwalkedEdges(const std::vector<int32_t>& vertex_of) {
  // A walk of a successor list ends at its first negative session: neither it
  // nor what follows it is ever examined.
  std::vector<bool> cut(vertex_of.size(), false);
  size_t kept = 0;
  for (const Edge& edge : edges_) {
    if (cut[edge.waiting]) continue;
    if (vertices_[vertex_of[edge.holding]].session_id < 0) {
      cut[edge.waiting] = true;
      continue;
    }
    edges_[kept++] = edge;
  }
  edges_.resize(kept);
}

std::vector<int32_t> CycleFinder::RankVertices() {
  const std::vector<int32_t> sessions = index_.TakeSessions();
  // The id in the high half and the number in the low half: one comparison
  // orders by id.
  constexpr int64_t kHalf = int64_t{1} << 32;
  std::vector<int64_t> keys;
  keys.reserve(sessions.size());
  for (size_t number = 0; number < sessions.size(); ++number) {
    // Id -1 with number 2 gives 2 - 2^32, whose low 32 bits are still 2, so the mask below
    // recovers the number for negative ids too.
    keys.push_back(sessions[number] * kHalf + static_cast<int64_t>(number));
  }
  std::sort(keys.begin(), keys.end());

  std::vector<int32_t> vertex_of(sessions.size());
  vertices_.reserve(sessions.size());
  for (int64_t key : keys) {
    const auto number = static_cast<size_t>(key & (kHalf - 1));
    vertex_of[number] = static_cast<int32_t>(vertices_.size());
    vertices_.emplace_back(sessions[number]);
  }
  return vertex_of;
}

void CycleFinder::Search(int32_t vertex) {
  // Marking with the root's number makes the marks of earlier roots stale, so nothing is cleared
  // between searches.
  vertices_[vertex].visited_by = root_;
  path_[depth_++] = vertices_[vertex].session_id;

  const int32_t end = graph_.offsets[vertex + 1];
  for (int32_t at = graph_.offsets[vertex]; at < end; ++at) {
    const int32_t next = graph_.targets[at];
    // Tested before the visited check, because the root carries its own mark from the start of the
    // search.
    if (next == root_ && (cycle_count_ == 0 || !IsKnownCycle())) RecordCycle();
    const SessionVertex& successor = vertices_[next];
    // A session of another component cannot lead back to the root, so skipping it loses no cycle.
    if (successor.visited_by != root_ && successor.component == root_component_ &&
        depth_ < kPathCapacity) {
      Search(next);
    }
  }
  --depth_;
}

void CycleFinder::RecordCycle() {
  auto cycle = std::make_unique<SessionCycle>();
  cycle->members.assign(path_, path_ + depth_);
  cycles_by_members_.Add(MembersKey(), cycle.get());
  cycles_.emplace_hint(cycles_.end(), cycle_count_, std::move(cycle));
  ++cycle_count_;
}

bool CycleFinder::IsKnownCycle() const {
  return cycles_by_members_.Any(MembersKey(), [this](const SessionCycle& cycle) {
    return cycle.length() == depth_ && SameCycle(cycle);
  });
}

// Path 2 3 1 against members 1 2 3 starts at index 1 and matches all three, while 2 1 3 stops
// after the first. If path_[0] is absent, start is n, which wraps to 0 and fails at once.
bool CycleFinder::SameCycle(const SessionCycle& cycle) const {
  const int32_t n = cycle.length();
  int32_t start = 0;
  while (start < n && cycle.members[start] != path_[0]) ++start;
  int32_t matched = 0;
  for (int32_t j = 0; j < depth_; ++j) {
    if (path_[j] != cycle.members[(start + j) % n]) break;
    ++matched;
  }
  return matched == n;
}

uint64_t CycleFinder::MembersKey() const {
  uint64_t key = 0;
  for (int32_t j = 0; j < depth_; ++j) key += Mix(path_[j]);
  return key;
}

}  // namespace dovin
