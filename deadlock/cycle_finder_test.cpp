/*
 * Checks CycleFinder against hand-written results for small graphs, against paths around the bound
 * of 100, and against LiteralCycleFinder on random graphs. Every graph is an edge list that
 * FindAll feeds to a fresh finder, and comparisons are exact: the order of cycles counts, and so
 * does the member each one starts with. The random tests use fixed seeds and trace the trial
 * number, so a failing graph can be produced again.
 */
#include "deadlock/cycle_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/literal_cycle_finder.h"

namespace dovin {
namespace {

using Edges = std::vector<std::pair<int32_t, int32_t>>;
using Cycles = std::vector<std::vector<int32_t>>;

// The recorded cycles in ordinal order, after checking that the ordinals run
// 0, 1, 2, ... and that each length matches its members.
Cycles RecordedCycles(const CycleFinder& finder) {
  Cycles cycles;
  int32_t expected_ordinal = 0;
  for (const auto& [ordinal, cycle] : finder.cycles()) {
    EXPECT_EQ(ordinal, expected_ordinal++);
    EXPECT_EQ(cycle->length(), static_cast<int32_t>(cycle->members.size()));
    cycles.push_back(cycle->members);
  }
  return cycles;
}

// A new finder for each graph, as FindCycles may run only once on one. The returned count must
// also agree with the cycles held.
Cycles FindAll(const Edges& edges) {
  auto finder = std::make_unique<CycleFinder>();  // on the heap, where overruns show
  for (const auto& [waiting, holding] : edges) finder->AddEdge(waiting, holding);
  const int32_t found = finder->FindCycles();
  Cycles cycles = RecordedCycles(*finder);
  EXPECT_EQ(found, static_cast<int32_t>(cycles.size()));
  return cycles;
}

std::vector<int32_t> Range(int32_t first, int32_t last) {
  std::vector<int32_t> ids;
  for (int32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

// Each session of ids waits for the next.
Edges Chain(const std::vector<int32_t>& ids) {
  Edges edges;
  // Written as i + 1 < size because size() - 1 would wrap around on an empty list; none or one id
  // gives no edges.
  for (size_t i = 0; i + 1 < ids.size(); ++i) edges.push_back({ids[i], ids[i + 1]});
  return edges;
}

// Keeps the order of the edges, since the same edges in another order can give other cycles.
std::string Describe(const Edges& edges) {
  std::ostringstream out;
  for (const auto& [waiting, holding] : edges) out << waiting << "->" << holding << " ";
  return out.str();
}

struct GraphCase {
  const char* name;
  Edges edges;
  Cycles cycles;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name for the parameter.
void PrintTo(const GraphCase& c, std::ostream* out) { *out << c.name; }

class CycleFinderCases : public ::testing::TestWithParam<GraphCase> {};

TEST_P(CycleFinderCases, RecordsTheCyclesOfTheSearchInOrder) {
  EXPECT_EQ(FindAll(GetParam().edges), GetParam().cycles) << Describe(GetParam().edges);
}

// In VisitedFlagsKeptOnBacktracking, root 1 goes through 2 to 3 and records 1 2 3; its own edge to
// 3 then finds 3 visited, so 1 3 is missed. Root 2 only meets the rotation 2 3 1. Root 3 meets the
// rotation 3 1 2, then returns straight from 1 and records 3 1. The two NegativeSuccessor cases
// differ only in edge order: -1 ahead of 6 hides the edge to 6, while -1 after it hides nothing
// that matters.
INSTANTIATE_TEST_SUITE_P(
    Graphs, CycleFinderCases,
    ::testing::Values(
        GraphCase{"NoEdges", {}, {}},
        GraphCase{"ChainWithoutReturn", {{1, 2}, {2, 3}}, {}},
        GraphCase{"TwoWaitingForEachOther", {{3, 7}, {7, 3}}, {{3, 7}}},
        GraphCase{"SelfWait", {{5, 5}}, {{5}}},
        GraphCase{"VisitedFlagsKeptOnBacktracking",
                  {{1, 2}, {1, 3}, {2, 3}, {3, 1}},
                  {{1, 2, 3}, {3, 1}}},
        GraphCase{"ThreeEachWaitingForBothOthers",
                  {{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}},
                  {{1, 2}, {1, 2, 3}, {2, 1, 3}, {3, 1}}},
        GraphCase{"DuplicateEdge", {{1, 2}, {1, 2}, {2, 1}}, {{1, 2}}},
        GraphCase{"NegativeSuccessorEndsTheWalk", {{4, -1}, {4, 6}, {6, 4}}, {}},
        GraphCase{"NegativeSuccessorAfterTheReturn", {{4, 6}, {4, -1}, {6, 4}}, {{4, 6}}},
        GraphCase{"NegativeWaiterIsARootButNeverEntered", {{-3, 2}, {2, 2}, {2, -3}}, {{2}}},
        GraphCase{"BothOthersInReverseOrder",
                  {{1, 3}, {1, 2}, {2, 1}, {2, 3}, {3, 2}, {3, 1}},
                  {{1, 3, 2}, {1, 3}, {2, 1}, {3, 2}}},
        GraphCase{"DisjointCyclesBehindAChain",
                  {{9, 1}, {1, 2}, {2, 1}, {2, 4}, {4, 5}, {5, 4}},
                  {{1, 2}, {4, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Session 100 is entered at depth 99, just under the bound, and the return to the root is tested
// without regard to depth, so a full path can still close.
TEST(CycleFinderPath, CycleOfOneHundredIsRecordedWhole) {
  Edges edges = Chain(Range(1, 100));
  edges.push_back({100, 1});
  EXPECT_EQ(FindAll(edges), Cycles{Range(1, 100)});
}

// Whichever session is the root, the path is full one session before the one that would close the
// ring.
TEST(CycleFinderPath, CycleOfOneHundredAndOneDoesNotFit) {
  Edges edges = Chain(Range(1, 101));
  edges.push_back({101, 1});
  EXPECT_EQ(FindAll(edges), Cycles{});
}

TEST(CycleFinderPath, CyclesAtTheFarEndOfALongChainAreFoundFromTheirOwnRoots) {
  // 1 ... 150 in a row; 150 waits for 51 (a cycle of 100) and 120 for 110.
  Edges edges = Chain(Range(1, 150));
  edges.push_back({150, 51});
  edges.push_back({120, 110});
  std::vector<int32_t> short_cycle = Range(110, 120);
  // Root 51 fills the path exactly and records the long cycle. The short one has to wait for root
  // 110, because only a return to the root is recorded; by then the long way round is a known
  // rotation.
  EXPECT_EQ(FindAll(edges), (Cycles{Range(51, 150), short_cycle}));
}

TEST(CycleFinderPath, SessionLeftOutAtTheBoundStaysUnvisitedAndTheWalkGoesOn) {
  // 100 waits for 101, which would be the 101st on root 1's path, then for 1;
  // 50 waits for 51 and later for 101, which waits for 1.
  Edges edges = Chain(Range(1, 50));
  edges.push_back({50, 51});
  for (const auto& edge : Chain(Range(51, 100))) edges.push_back(edge);
  edges.push_back({50, 101});
  edges.push_back({100, 101});
  edges.push_back({100, 1});
  edges.push_back({101, 1});

  const Cycles cycles = FindAll(edges);
  // Only the first two cycles, both from root 1, are pinned; later roots may add more.
  ASSERT_GE(cycles.size(), 2u);
  EXPECT_EQ(cycles[0], Range(1, 100));  // the walk of 100 went on past 101
  std::vector<int32_t> through_101 = Range(1, 50);
  through_101.push_back(101);
  EXPECT_EQ(cycles[1], through_101);  // 101 was still unvisited when 50 reached it
}

// A failed ASSERT leaves only this function, so callers test HasFatalFailure to stop their own
// loop.
void ExpectSameAsLiteral(const Edges& edges) {
  testing::LiteralCycleFinder literal;
  for (const auto& [waiting, holding] : edges) literal.AddEdge(waiting, holding);
  const int32_t expected_count = literal.FindCycles();
  const Cycles found = FindAll(edges);
  ASSERT_EQ(found, literal.cycles()) << Describe(edges);
  ASSERT_EQ(static_cast<int32_t>(found.size()), expected_count);
}

TEST(CycleFinderEquivalence, SmallRandomGraphsGiveTheLiteralSearchsCycles) {
  std::mt19937 random(4101);
  for (int trial = 0; trial < 20000; ++trial) {
    const int32_t highest = std::uniform_int_distribution<int32_t>(0, 7)(random);
    // At most ten ids for up to 24 edges, so shared sessions, rotations and negative successors
    // come up often.
    std::uniform_int_distribution<int32_t> session(-2, highest);
    const int count = std::uniform_int_distribution<int>(0, 24)(random);
    Edges edges;
    for (int e = 0; e < count; ++e) {
      const int32_t waiting = session(random);
      // Repeat an earlier edge now and then.
      if (!edges.empty() && random() % 8 == 0) {
        edges.push_back(edges[random() % edges.size()]);
      } else {
        edges.push_back({waiting, random() % 6 == 0 ? waiting : session(random)});
      }
    }
    SCOPED_TRACE("trial " + std::to_string(trial));
    ExpectSameAsLiteral(edges);
    if (HasFatalFailure()) return;
  }
}

TEST(CycleFinderEquivalence, GraphsOfFarApartIdsGiveTheLiteralSearchsCycles) {
  // Ids from both ends of the range and hundreds of sessions: the order of
  // roots, the numbering of sessions and the index of cycles all grow.
  std::mt19937 random(1016);
  // A random id may repeat one already in the pool; both places then stand for the same session.
  std::vector<int32_t> pool = {INT32_MIN, INT32_MIN + 1, -65536, -1, 0, 1, 65536, INT32_MAX - 1,
                               INT32_MAX};
  while (pool.size() < 300) pool.push_back(static_cast<int32_t>(random() % INT32_MAX));
  for (int trial = 0; trial < 60; ++trial) {
    const size_t sessions = std::uniform_int_distribution<size_t>(20, pool.size())(random);
    std::shuffle(pool.begin(), pool.end(), random);
    // Only the first sessions entries of the shuffled pool are used, so each trial has its own mix
    // of extreme and ordinary ids.
    std::uniform_int_distribution<size_t> session(0, sessions - 1);
    Edges edges;
    // Mostly pairs and triangles, so that many cycles are recorded.
    for (size_t i = 0; i + 2 < sessions; i += 3) {
      edges.push_back({pool[i], pool[i + 1]});
      // For a, b, c an odd draw pairs a with b and leaves c waiting behind a; an even draw closes
      // the triangle a b c.
      edges.push_back({pool[i + 1], random() % 2 ? pool[i] : pool[i + 2]});
      edges.push_back({pool[i + 2], pool[i]});
    }
    for (size_t e = 0; e < sessions / 4; ++e) edges.push_back({pool[session(random)], pool[session(random)]});
    // Mixes the extra edges in among the others, so that a session's successors are not always
    // walked in the order built above.
    std::shuffle(edges.begin(), edges.end(), random);
    SCOPED_TRACE("trial " + std::to_string(trial));
    ExpectSameAsLiteral(edges);
    if (HasFatalFailure()) return;
  }
}

TEST(CycleFinderEquivalence, LongRandomChainsGiveTheLiteralSearchsCycles) {
  std::mt19937 random(1016);
  for (int trial = 0; trial < 300; ++trial) {
    // Lengths on both sides of 100, so that some searches run into the path bound and others do
    // not.
    const int32_t length = std::uniform_int_distribution<int32_t>(90, 140)(random);
    Edges edges = Chain(Range(1, length));
    // Reaches three ids past the chain, so an extra edge can lead to or from a session outside it;
    // one that points backwards closes a cycle.
    std::uniform_int_distribution<int32_t> session(1, length + 3);
    const int extra = std::uniform_int_distribution<int>(1, 8)(random);
    for (int e = 0; e < extra; ++e) edges.push_back({session(random), session(random)});
    std::shuffle(edges.begin(), edges.end(), random);
    SCOPED_TRACE("trial " + std::to_string(trial));
    ExpectSameAsLiteral(edges);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace dovin
