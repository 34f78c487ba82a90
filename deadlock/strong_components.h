#ifndef DOVIN_DEADLOCK_STRONG_COMPONENTS_H_
#define DOVIN_DEADLOCK_STRONG_COMPONENTS_H_

#include <vector>

namespace dovin {

// The strongly connected component of each node of a graph given as the
// successor lists of nodes 0 to n-1: two nodes share a number exactly when
// each reaches the other. Iterative, so a long chain cannot exhaust the stack.
std::vector<int> StrongComponents(const std::vector<std::vector<int>>& successors);

}  // namespace dovin

#endif  // DOVIN_DEADLOCK_STRONG_COMPONENTS_H_
