#include "deadlock/cycle_finder.h"

#include <algorithm>

#include "deadlock/strong_components.h"

namespace dovin {
namespace {

// A walk of a successor list ends at its first negative entry.
std::vector<int32_t>::const_iterator WalkEnd(const SessionVertex& vertex) {
  return std::find_if(vertex.successors.begin(), vertex.successors.end(),
                      [](int32_t session) { return session < 0; });
}

}  // namespace

SessionVertex* CycleFinder::AddVertex(int32_t session) {
  std::unique_ptr<SessionVertex>& vertex = vertices_[session];
  if (!vertex) vertex = std::make_unique<SessionVertex>(session);
  return vertex.get();
}

void CycleFinder::AddEdge(int32_t waiting, int32_t holding) {
  SessionVertex* from = AddVertex(waiting);
  AddVertex(holding);
  from->successors.push_back(holding);
}

int32_t CycleFinder::FindCycles() {
  MarkComponents();
  for (const auto& [id, vertex] : vertices_) {
    root_ = id;
    depth_ = 0;
    ++root_stamp_;
    root_component_ = vertex->component;
    Search(id);
  }
  return cycle_count_;
}

void CycleFinder::MarkComponents() {
  std::vector<int32_t> ids;
  ids.reserve(vertices_.size());
  for (const auto& entry : vertices_) ids.push_back(entry.first);
  auto node_of = [&ids](int32_t id) {
    return static_cast<int>(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin());
  };

  // Only the successors that a walk examines count.
  std::vector<std::vector<int>> successors(ids.size());
  int node = 0;
  for (const auto& entry : vertices_) {
    const SessionVertex& vertex = *entry.second;
    const auto end = WalkEnd(vertex);
    for (auto next = vertex.successors.begin(); next != end; ++next) {
      successors[node].push_back(node_of(*next));
    }
    ++node;
  }

  const std::vector<int> component = StrongComponents(successors);
  node = 0;
  for (const auto& entry : vertices_) entry.second->component = component[node++];
}

void CycleFinder::Search(int32_t session) {
  SessionVertex* vertex = vertices_.at(session).get();
  vertex->visit_stamp = root_stamp_;
  path_[depth_++] = session;

  const auto end = WalkEnd(*vertex);
  for (auto entry = vertex->successors.begin(); entry != end; ++entry) {
    const int32_t next = *entry;
    if (next == root_ && (cycle_count_ == 0 || !IsKnownCycle())) RecordCycle();
    const SessionVertex* successor = vertices_.at(next).get();
    if (successor->visit_stamp != root_stamp_ && successor->component == root_component_ &&
        depth_ < kPathCapacity) {
      Search(next);
    }
  }
  --depth_;
}

void CycleFinder::RecordCycle() {
  auto cycle = std::make_unique<SessionCycle>();
  cycle->members.assign(path_, path_ + depth_);
  cycles_by_members_[SortedPath()].push_back(cycle_count_);
  cycles_[cycle_count_] = std::move(cycle);
  ++cycle_count_;
}

bool CycleFinder::IsKnownCycle() const {
  const auto candidates = cycles_by_members_.find(SortedPath());
  if (candidates == cycles_by_members_.end()) return false;
  return std::any_of(candidates->second.begin(), candidates->second.end(),
                     [this](int32_t ordinal) { return SameCycle(*cycles_.at(ordinal)); });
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

std::vector<int32_t> CycleFinder::SortedPath() const {
  std::vector<int32_t> members(path_, path_ + depth_);
  std::sort(members.begin(), members.end());
  return members;
}

}  // namespace dovin
