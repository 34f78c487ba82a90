#include "deadlock/strong_components.h"

#include <algorithm>
#include <cstddef>

namespace dovin {

std::vector<int> StrongComponents(const std::vector<std::vector<int>>& successors) {
  const int count = static_cast<int>(successors.size());
  std::vector<int> component(count, -1);
  std::vector<int> order(count, -1);  // discovery order; -1 not yet reached
  std::vector<int> low(count, 0);
  std::vector<bool> pending(count, false);
  std::vector<int> open;  // nodes whose component is not yet closed

  struct Frame {
    int node;
    size_t next;
  };
  std::vector<Frame> frames;
  int discovered = 0;
  int components = 0;

  auto enter = [&](int node) {
    order[node] = low[node] = discovered++;
    open.push_back(node);
    pending[node] = true;
    frames.push_back({node, 0});
  };

  for (int start = 0; start < count; ++start) {
    if (order[start] != -1) continue;
    enter(start);
    while (!frames.empty()) {
      const int node = frames.back().node;
      if (frames.back().next < successors[node].size()) {
        const int next = successors[node][frames.back().next++];
        if (order[next] == -1) {
          enter(next);
        } else if (pending[next]) {
          low[node] = std::min(low[node], order[next]);
        }
        continue;
      }
      if (low[node] == order[node]) {
        int member;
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
        const int parent = frames.back().node;
        low[parent] = std::min(low[parent], low[node]);
      }
    }
  }
  return component;
}

}  // namespace dovin
