#ifndef DOVIN_DEADLOCK_INTERNAL_SESSION_INDEX_H_
#define DOVIN_DEADLOCK_INTERNAL_SESSION_INDEX_H_

#include <cstdint>
#include <vector>

namespace dovin::deadlock_internal {

// Numbers sessions 0, 1, 2, ... in the order they first come. Open
// addressing in one array, so that a new session costs no allocation.
class SessionIndex {
 public:
  // The number of session; the next free one when it is new.
  int32_t IndexOf(int32_t session);

  // The session of each number, leaving the index empty.
  std::vector<int32_t> TakeSessions();

 private:
  // The slot holding the number of session, or the free slot where it
  // belongs.
  int32_t* Probe(int32_t session);
  void Grow();

  std::vector<int32_t> slots_;  // session numbers; -1 free
  std::vector<int32_t> sessions_;
};

}  // namespace dovin::deadlock_internal

#endif  // DOVIN_DEADLOCK_INTERNAL_SESSION_INDEX_H_
