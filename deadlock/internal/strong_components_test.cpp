/*
 * Checks StrongComponents in two ways: against a plain reachability table on many small random
 * graphs, and on a million nodes in a row, where one recursive call per node could exhaust the
 * stack.
 */
#include "deadlock/internal/strong_components.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace dovin::deadlock_internal {
namespace {

using Graph = std::vector<std::vector<int32_t>>;

// Successors {1, 2}, {} and {0} become targets 1, 2, 0 and offsets 0, 2, 2, 3; a node without
// successors repeats the offset.
CompactGraph Compact(const Graph& graph) {
  CompactGraph compact;
  for (const auto& successors : graph) {
    compact.targets.insert(compact.targets.end(), successors.begin(), successors.end());
    compact.offsets.push_back(static_cast<int32_t>(compact.targets.size()));
  }
  return compact;
}

// Which node reaches which, by closing the edge relation.
std::vector<std::vector<bool>> Reachability(const Graph& graph) {
  const size_t n = graph.size();
  std::vector<std::vector<bool>> reaches(n, std::vector<bool>(n, false));
  for (size_t i = 0; i < n; ++i) {
    // A node counts as reaching itself, or one on no cycle would fail the comparison with itself
    // in the test.
    reaches[i][i] = true;
    for (int32_t next : graph[i]) reaches[i][next] = true;
  }
  // The intermediate node k has to be the outer loop: one pass is then enough for paths of any
  // length.
  for (size_t k = 0; k < n; ++k)
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j)
        if (reaches[i][k] && reaches[k][j]) reaches[i][j] = true;
  return reaches;
}

TEST(StrongComponents, SharedExactlyByNodesThatReachEachOther) {
  // A fixed seed, so that a failing trial comes back when the same build is run again.
  std::mt19937 random(20261222);
  for (int trial = 0; trial < 3000; ++trial) {
    const int n = std::uniform_int_distribution<int>(0, 9)(random);
    Graph graph(n);
    // Self-loops and duplicate edges may be drawn. An empty graph has no node to pick from and so
    // gets no edges.
    const int edges = n == 0 ? 0 : std::uniform_int_distribution<int>(0, 2 * n)(random);
    for (int e = 0; e < edges; ++e) {
      std::uniform_int_distribution<int32_t> node(0, n - 1);
      graph[node(random)].push_back(node(random));
    }
    const std::vector<int32_t> component = StrongComponents(Compact(graph));
    const auto reaches = Reachability(graph);
    ASSERT_EQ(component.size(), graph.size());
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        ASSERT_EQ(component[i] == component[j], reaches[i][j] && reaches[j][i])
            << "trial " << trial << " nodes " << i << ", " << j;
      }
    }
  }
}

TEST(StrongComponents, LongChainAndLongCycleNeedNoDeepStack) {
  const int n = 1000000;
  Graph chain(n);
  for (int i = 0; i + 1 < n; ++i) chain[i].push_back(i + 1);
  const std::vector<int32_t> apart = StrongComponents(Compact(chain));
  EXPECT_NE(apart.front(), apart.back());
  EXPECT_NE(apart[n / 2], apart[n / 2 + 1]);

  // One edge from the last node to the first turns the chain into a cycle, and all its nodes into
  // one component.
  chain[n - 1].push_back(0);
  const std::vector<int32_t> together = StrongComponents(Compact(chain));
  EXPECT_EQ(together.front(), together.back());
  EXPECT_EQ(together[n / 2], together.front());
}

}  // namespace
}  // namespace dovin::deadlock_internal
