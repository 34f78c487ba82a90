// Prints the time that building and searching sparse wait-for graphs takes,
// for growing numbers of sessions: per session it should stay flat.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "deadlock/cycle_finder.h"

namespace {

using Edges = std::vector<std::pair<int32_t, int32_t>>;

// Half the sessions wait for one hub, which waits for the other half.
Edges Broom(int32_t n) {
  Edges edges;
  for (int32_t i = 1; i <= n / 2; ++i) edges.push_back({i, 0});
  for (int32_t i = n / 2 + 1; i < n; ++i) edges.push_back({0, i});
  return edges;
}

// Every session waits for the one at half its id: waiters queue in trees.
Edges WaiterTree(int32_t n) {
  Edges edges;
  for (int32_t i = 2; i <= n; ++i) edges.push_back({i, i / 2});
  return edges;
}

// Sessions deadlocked in pairs.
Edges Pairs(int32_t n) {
  Edges edges;
  for (int32_t i = 0; i + 1 < n; i += 2) {
    edges.push_back({i, i + 1});
    edges.push_back({i + 1, i});
  }
  return edges;
}

// A ring of 100 deadlocked sessions that every other session waits behind.
Edges RingWithQueue(int32_t n) {
  Edges edges;
  for (int32_t i = 0; i < 100; ++i) edges.push_back({i, (i + 1) % 100});
  for (int32_t i = 100; i < n; ++i) edges.push_back({i, i % 100});
  return edges;
}

void Measure(const char* shape, const std::function<Edges(int32_t)>& build) {
  for (int32_t n : {1000, 10000, 100000, 1000000}) {
    const Edges edges = build(n);
    const auto start = std::chrono::steady_clock::now();
    dovin::CycleFinder finder;
    for (const auto& [waiting, holding] : edges) finder.AddEdge(waiting, holding);
    const int32_t cycles = finder.FindCycles();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%-14s sessions %8d edges %8zu cycles %7d  %9.3f ms  %7.1f ns/session\n", shape,
                n, edges.size(), cycles, took.count() * 1e3, took.count() * 1e9 / n);
  }
}

}  // namespace

int main() {
  Measure("broom", Broom);
  Measure("waiter tree", WaiterTree);
  Measure("pairs", Pairs);
  Measure("ring + queue", RingWithQueue);
  return 0;
}
