#include "deadlock/cycle_finder.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace dovin {
namespace {

// Spreads consecutive ids over the whole table and all 64 bits of a key.
uint64_t Mix(int32_t session) {
  uint64_t x = static_cast<uint32_t>(session) * 0x9E3779B97F4A7C15ull;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  return x ^ (x >> 29);
}

}  // namespace

int32_t SessionIndex::IndexOf(int32_t session) {
  // At most half full, so that probes stay short.
  if (2 * (sessions_.size() + 1) > slots_.size()) Grow();
  Slot* slot = Probe(session);
  if (slot->index < 0) {
    *slot = {session, static_cast<int32_t>(sessions_.size())};
    sessions_.push_back(session);
  }
  return slot->index;
}

SessionIndex::Slot* SessionIndex::Probe(int32_t session) {
  const size_t mask = slots_.size() - 1;
  size_t at = Mix(session) & mask;
  while (slots_[at].index >= 0 && slots_[at].session != session) at = (at + 1) & mask;
  return &slots_[at];
}

void SessionIndex::Grow() {
  slots_.assign(std::max<size_t>(16, 2 * slots_.size()), Slot{0, -1});
  for (size_t i = 0; i < sessions_.size(); ++i) {
    *Probe(sessions_[i]) = {sessions_[i], static_cast<int32_t>(i)};
  }
}

void CycleFinder::AddEdge(int32_t waiting, int32_t holding) {
  const int32_t from = index_.IndexOf(waiting);
  edges_.push_back({from, index_.IndexOf(holding)});
}

int32_t CycleFinder::FindCycles() {
  BuildGraph();
  const std::vector<int32_t> component = StrongComponents(graph_);
  const std::vector<int32_t>& sessions = index_.sessions();
  vertices_.reserve(sessions.size());
  for (size_t i = 0; i < sessions.size(); ++i) vertices_.push_back({sessions[i], component[i]});

  for (int32_t root : RootOrder()) {
    root_ = root;
    depth_ = 0;
    root_component_ = vertices_[root].component;
    Search(root);
  }
  return cycle_count_;
}

void CycleFinder::BuildGraph() {
  const std::vector<int32_t>& sessions = index_.sessions();
  std::vector<int32_t>& offsets = graph_.offsets;
  offsets.assign(sessions.size() + 1, 0);
  // A walk of a successor list ends at its first negative session, so only
  // the successors before it are kept.
  std::vector<bool> cut(sessions.size(), false);
  for (const Edge& edge : edges_) {
    if (cut[edge.waiting]) continue;
    if (sessions[edge.holding] < 0) {
      cut[edge.waiting] = true;
    } else {
      ++offsets[edge.waiting + 1];
    }
  }
  std::partial_sum(offsets.begin(), offsets.end(), offsets.begin());

  // The kept successors of a session are its first ones, in the order they
  // came.
  std::vector<int32_t> filled(offsets.begin(), offsets.end() - 1);
  graph_.targets.resize(offsets.back());
  for (const Edge& edge : edges_) {
    int32_t& next = filled[edge.waiting];
    if (next < offsets[edge.waiting + 1]) graph_.targets[next++] = edge.holding;
  }
}

std::vector<int32_t> CycleFinder::RootOrder() const {
  std::vector<std::pair<int32_t, int32_t>> by_id;
  by_id.reserve(vertices_.size());
  for (size_t i = 0; i < vertices_.size(); ++i) {
    by_id.push_back({vertices_[i].session_id, static_cast<int32_t>(i)});
  }
  std::sort(by_id.begin(), by_id.end());
  std::vector<int32_t> order;
  order.reserve(by_id.size());
  for (const auto& entry : by_id) order.push_back(entry.second);
  return order;
}

void CycleFinder::Search(int32_t vertex) {
  vertices_[vertex].visited_by = root_;
  path_[depth_++] = vertices_[vertex].session_id;

  const int32_t end = graph_.offsets[vertex + 1];
  for (int32_t at = graph_.offsets[vertex]; at < end; ++at) {
    const int32_t next = graph_.targets[at];
    if (next == root_ && (cycle_count_ == 0 || !IsKnownCycle())) RecordCycle();
    const SessionVertex& successor = vertices_[next];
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
  cycles_by_members_.emplace(MembersKey(), cycle.get());
  cycles_.emplace_hint(cycles_.end(), cycle_count_, std::move(cycle));
  ++cycle_count_;
}

bool CycleFinder::IsKnownCycle() const {
  const auto candidates = cycles_by_members_.equal_range(MembersKey());
  return std::any_of(candidates.first, candidates.second, [this](const auto& candidate) {
    return candidate.second->length() == depth_ && SameCycle(*candidate.second);
  });
}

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
