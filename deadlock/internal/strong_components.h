#ifndef DOVIN_DEADLOCK_INTERNAL_STRONG_COMPONENTS_H_
#define DOVIN_DEADLOCK_INTERNAL_STRONG_COMPONENTS_H_

#include <cstdint>
#include <vector>

namespace dovin::deadlock_internal {

// A graph of nodes 0 to n-1 in compressed rows: the successors of node i are
// targets[offsets[i]] to targets[offsets[i + 1] - 1]. Two arrays for the
// whole graph, however many nodes it has.
struct CompactGraph {
  int32_t size() const { return static_cast<int32_t>(offsets.size()) - 1; }

  std::vector<int32_t> offsets = {0};
  std::vector<int32_t> targets;
};

// The strongly connected component of each node: two nodes share a number
// exactly when each reaches the other. Iterative, so a long chain cannot
// exhaust the stack.
std::vector<int32_t> StrongComponents(const CompactGraph& graph);

}  // namespace dovin::deadlock_internal

#endif  // DOVIN_DEADLOCK_INTERNAL_STRONG_COMPONENTS_H_
