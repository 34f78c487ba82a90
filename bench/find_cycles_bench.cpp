// The cycle search over sparse wait-for graphs of growing size: building the
// graph and searching it, per session. It should stay flat from 1,000 to
// 100,000 sessions; the literal search is shown for comparison.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "deadlock/cycle_finder.h"
#include "testing/literal_cycle_finder.h"

namespace {

using Edges = std::vector<std::pair<int32_t, int32_t>>;

// Sessions deadlocked in pairs.
Edges Pairs(int32_t sessions) {
  Edges edges;
  for (int32_t i = 0; i + 1 < sessions; i += 2) {
    edges.push_back({i, i + 1});
    edges.push_back({i + 1, i});
  }
  return edges;
}

// Chains of 50 sessions, each waiting for the next, whose last three are
// deadlocked.
Edges Chains(int32_t sessions) {
  constexpr int32_t kChain = 50;
  Edges edges;
  for (int32_t first = 0; first + kChain <= sessions; first += kChain) {
    const int32_t ring = first + kChain - 3;
    for (int32_t i = first; i < ring; ++i) edges.push_back({i, i + 1});
    edges.push_back({ring, ring + 1});
    edges.push_back({ring + 1, ring + 2});
    edges.push_back({ring + 2, ring});
  }
  return edges;
}

// Half the sessions wait for one hub, which waits for the other half: every
// waiting root reaches the hub's long list of successors.
Edges Broom(int32_t sessions) {
  Edges edges;
  for (int32_t i = 1; i <= sessions / 2; ++i) edges.push_back({i, 0});
  for (int32_t i = sessions / 2 + 1; i < sessions; ++i) edges.push_back({0, i});
  return edges;
}

// A ring of 100 deadlocked sessions, as long as a path can be, that every
// other session waits behind: each of its roots meets the ring again.
Edges RingWithQueue(int32_t sessions) {
  Edges edges;
  for (int32_t i = 0; i < 100; ++i) edges.push_back({i, (i + 1) % 100});
  for (int32_t i = 100; i < sessions; ++i) edges.push_back({i, i % 100});
  return edges;
}

template <typename Finder>
void MeasureSearch(benchmark::State& state, Edges (*shape)(int32_t)) {
  const int32_t sessions = static_cast<int32_t>(state.range(0));
  const Edges edges = shape(sessions);
  int32_t cycles = 0;
  for (auto _ : state) {
    Finder finder;
    for (const auto& [waiting, holding] : edges) finder.AddEdge(waiting, holding);
    cycles = finder.FindCycles();
    benchmark::DoNotOptimize(cycles);
  }
  state.counters["cycles"] = cycles;
  state.counters["per_session"] =
      benchmark::Counter(sessions, benchmark::Counter::kIsIterationInvariantRate |
                                       benchmark::Counter::kInvert);
}

void BM_FindCycles(benchmark::State& state) {
  MeasureSearch<dovin::CycleFinder>(state, Pairs);
}
void BM_FindCyclesChain(benchmark::State& state) {
  MeasureSearch<dovin::CycleFinder>(state, Chains);
}
void BM_FindCyclesBroom(benchmark::State& state) {
  MeasureSearch<dovin::CycleFinder>(state, Broom);
}
void BM_FindCyclesRing(benchmark::State& state) {
  MeasureSearch<dovin::CycleFinder>(state, RingWithQueue);
}
void BM_FindCyclesLiteral(benchmark::State& state) {
  MeasureSearch<dovin::testing::LiteralCycleFinder>(state, Pairs);
}

BENCHMARK(BM_FindCycles)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FindCyclesChain)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FindCyclesBroom)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FindCyclesRing)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FindCyclesLiteral)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000);

}  // namespace
