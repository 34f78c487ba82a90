/*
 * Tarjan's algorithm run on an explicit stack of frames. Entering a node gives it a discovery
 * number; its successors are then examined one at a time, and finishing it either closes a
 * component or only passes its low value to the parent. Components are numbered as they close, so
 * each one gets its number after every other component it can reach.
 */
#include "deadlock/strong_components.h"

#include <algorithm>

namespace dovin {

std::vector<int32_t> StrongComponents(const CompactGraph& graph) {
  const int32_t count = graph.size();
  std::vector<int32_t> component(count, -1);
  std::vector<int32_t> order(count, -1);  // discovery order; -1 not yet reached
  std::vector<int32_t> low(count, 0);
  std::vector<bool> pending(count, false);
  std::vector<int32_t> open;  // nodes whose component is not yet closed

  struct Frame {
    int32_t node;
    int32_t next;  // position in targets of the next successor to examine
  };
  std::vector<Frame> frames;
  int32_t discovered = 0;
  int32_t components = 0;

  auto enter = [&](int32_t node) {
    order[node] = low[node] = discovered++;
    open.push_back(node);
    pending[node] = true;
    frames.push_back({node, graph.offsets[node]});
  };

  for (int32_t start = 0; start < count; ++start) {
    if (order[start] != -1) continue;
    enter(start);
    while (!frames.empty()) {
      const int32_t node = frames.back().node;
      if (frames.back().next < graph.offsets[node + 1]) {
        // The position advances before enter, whose push_back may move the frames; the node then
        // resumes at its following successor.
        const int32_t next = graph.targets[frames.back().next++];
        if (order[next] == -1) {
          enter(next);
        } else if (pending[next]) {
          low[node] = std::min(low[node], order[next]);
        }
        continue;
      }
      // With edges 0->1 and 1->0, node 1 ends with low 0 and order 1 and stays open; node 0 has
      // both equal and pops 1 and itself.
      if (low[node] == order[node]) {
        int32_t member;
        do {
          member = open.back();
          open.pop_back();
          pending[member] = false;
          component[member] = components;
        } while (member != node);
        ++components;
      }
      frames.pop_back();
      if (!frames.empty()) {
        const int32_t parent = frames.back().node;
        low[parent] = std::min(low[parent], low[node]);
      }
    }
  }
  return component;
}

}  // namespace dovin
