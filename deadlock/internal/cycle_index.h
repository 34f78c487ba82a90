#ifndef DOVIN_DEADLOCK_INTERNAL_CYCLE_INDEX_H_
#define DOVIN_DEADLOCK_INTERNAL_CYCLE_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dovin {
struct SessionCycle;
}  // namespace dovin

namespace dovin::deadlock_internal {

// Recorded cycles by a key of their members, in one open-addressing array.
// Keys may repeat: a cycle and its rotation share one, and keys may collide.
class CycleIndex {
 public:
  void Add(uint64_t key, const SessionCycle* cycle);

  // Whether same holds for some cycle added under key.
  template <typename Predicate>
  bool Any(uint64_t key, Predicate same) const {
    if (slots_.empty()) return false;
    const size_t mask = slots_.size() - 1;
    for (size_t at = key & mask; slots_[at].cycle != nullptr; at = (at + 1) & mask) {
      if (slots_[at].key == key && same(*slots_[at].cycle)) return true;
    }
    return false;
  }

 private:
  struct Slot {
    uint64_t key;
    const SessionCycle* cycle;  // nullptr while free
  };

  void Place(const Slot& slot);
  void Grow();

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace dovin::deadlock_internal

#endif  // DOVIN_DEADLOCK_INTERNAL_CYCLE_INDEX_H_
