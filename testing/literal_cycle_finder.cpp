/*
 * Searches a waiting graph for cycles, depth first from each vertex in ascending id order, after
 * AddEdge has built it. The path from the root is kept in path_, and a successor equal to the root
 * closes a cycle. The same cycle can turn up again from another member as root, so it is compared
 * with the recorded ones before being stored.
 */
#include "testing/literal_cycle_finder.h"

namespace dovin::testing {

void LiteralCycleFinder::AddEdge(int32_t waiting, int32_t holding) {
  // Both ends become vertices, even one that waits for nothing, so that at() in Search finds each
  // successor.
  if (vertices_.find(waiting) == vertices_.end()) vertices_[waiting] = Vertex{};
  if (vertices_.find(holding) == vertices_.end()) vertices_[holding] = Vertex{};
  vertices_[waiting].successors.push_back(holding);
}

int32_t LiteralCycleFinder::FindCycles() {
  for (auto& [id, vertex] : vertices_) {
    root_ = id;
    depth_ = 0;
    for (auto& [other, each] : vertices_) each.visited = 0;
    Search(root_);
  }
  return cycle_count_;
}

std::vector<std::vector<int32_t>> LiteralCycleFinder::cycles() const {
  std::vector<std::vector<int32_t>> all;
  for (const auto& [ordinal, cycle] : cycles_) all.push_back(cycle);
  return all;
}

void LiteralCycleFinder::Search(int32_t x) {
  vertices_.at(x).visited = 1;
  path_.at(depth_) = x;
  depth_ += 1;
  for (int32_t c : vertices_.at(x).successors) {
    // A negative id ends the scan of the whole list, not just its own turn.
    if (c < 0) break;
    if (c == root_ && (cycle_count_ == 0 || !IsKnownCycle())) RecordCycle();
    // The visited flag is not cleared on the way back, so a vertex is entered at most once per
    // root. The depth test keeps path_.at() within its 100 slots.
    if (!vertices_.at(c).visited && depth_ < 100) Search(c);
  }
  // Stepping back frees the slot for the next sibling, which overwrites it.
  depth_ -= 1;
}

void LiteralCycleFinder::RecordCycle() {
  cycles_[cycle_count_] = std::vector<int32_t>(path_.begin(), path_.begin() + depth_);
  cycle_count_ += 1;
}

bool LiteralCycleFinder::IsKnownCycle() const {
  for (const auto& [ordinal, cycle] : cycles_) {
    if (static_cast<int32_t>(cycle.size()) == depth_ && SameCycle(cycle)) return true;
  }
  return false;
}

// Compares the cycles as rotations. With 1,2,3 recorded and the path 2,3,1, start is 1 and the
// wrapped indexes 1,2,0 match all three. If path_[0] is not in c, start stays n, wraps to 0 and
// the first comparison fails. IsKnownCycle has already checked that the lengths agree.
bool LiteralCycleFinder::SameCycle(const std::vector<int32_t>& c) const {
  const int32_t n = static_cast<int32_t>(c.size());
  int32_t start = n;
  for (int32_t k = 0; k < n; ++k) {
    if (c[k] == path_[0]) {
      start = k;
      break;
    }
  }
  int32_t matched = 0;
  for (int32_t j = 0; j < depth_; ++j) {
    if (path_[j] != c[(start + j) % n]) break;
    matched += 1;
  }
  return matched == n;
}

}  // namespace dovin::testing
