/*
 * Keeps cycles in an array probed linearly from the low bits of their key. Add makes room first,
 * so Place can count on a free slot to stop at.
 */
#include "deadlock/internal/cycle_index.h"

#include <algorithm>
#include <utility>

namespace dovin::deadlock_internal {

void CycleIndex::Add(uint64_t key, const SessionCycle* cycle) {
  // At most half full, so that probes stay short.
  if (2 * (count_ + 1) > slots_.size()) Grow();
  Place({key, cycle});
  ++count_;
}

void CycleIndex::Place(const Slot& slot) {
  const size_t mask = slots_.size() - 1;
  size_t at = slot.key & mask;
  while (slots_[at].cycle != nullptr) at = (at + 1) & mask;
  slots_[at] = slot;
}

// Sizes run 16, 32, 64: powers of two, as the mask in Place needs. The ninth Add is the first to
// double, since 2 * 9 exceeds 16.
void CycleIndex::Grow() {
  const std::vector<Slot> old = std::move(slots_);
  slots_.assign(std::max<size_t>(16, 2 * old.size()), Slot{0, nullptr});
  for (const Slot& slot : old) {
    if (slot.cycle != nullptr) Place(slot);
  }
}

}  // namespace dovin::deadlock_internal
