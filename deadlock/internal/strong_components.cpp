#include "deadlock/internal/strong_components.h"

namespace dovin::deadlock_internal {

// One number per node serves as its discovery index while its component is
// open and as its component's label after: labels count down from the node
// count and always exceed the indices still open, so a closed node never
// lowers an open one.
std::vector<int32_t> StrongComponents(const CompactGraph& graph) {
  const int32_t count = graph.size();
  std::vector<int32_t> number(count, 0);  // 0 not yet reached
  std::vector<int32_t> open;  // reached, not a component's root, not yet closed

  struct Frame {
    int32_t node;
    int32_t next;  // position in targets of the next successor to examine
    bool root;     // reaches no node discovered before it
  };
  std::vector<Frame> frames;
  int32_t index = 1;
  int32_t label = count;

  auto enter = [&](int32_t node) {
    number[node] = index++;
    frames.push_back({node, graph.offsets[node], true});
  };
  auto reach = [&](Frame* frame, int32_t reached) {
    if (number[reached] < number[frame->node]) {
      number[frame->node] = number[reached];
      frame->root = false;
    }
  };

  for (int32_t start = 0; start < count; ++start) {
    if (number[start] != 0) continue;
    enter(start);
    while (!frames.empty()) {
      Frame* frame = &frames.back();
      if (frame->next < graph.offsets[frame->node + 1]) {
        const int32_t next = graph.targets[frame->next++];
        if (number[next] == 0) {
          enter(next);
        } else {
          reach(frame, next);
        }
        continue;
      }
      const Frame done = *frame;
      frames.pop_back();
      if (done.root) {
        --index;
        while (!open.empty() && number[done.node] <= number[open.back()]) {
          number[open.back()] = label;
          open.pop_back();
          --index;
        }
        number[done.node] = label--;
      } else {
        open.push_back(done.node);
      }
      if (!frames.empty()) reach(&frames.back(), done.node);
    }
  }
  return number;
}

}  // namespace dovin::deadlock_internal
