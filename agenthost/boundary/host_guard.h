#ifndef AGENTHOST_BOUNDARY_HOST_GUARD_H_
#define AGENTHOST_BOUNDARY_HOST_GUARD_H_

#include <utility>

#include "agenthost/boundary/errno_guard.h"

namespace agenthost {

// Whether a host operation has failed for want of memory since the last
// call; the command reports it.
bool TakeHostAllocationFailure();
void NoteHostAllocationFailure();

// What a guarded operation does when it throws: notes the failure and lets
// errno say ENOMEM past guard.
void FailedForMemory(ErrnoGuard& guard) noexcept;

// Runs a host operation that the plug-in called, which must never throw
// through the plug-in's frames: on an exception (only running out of memory
// throws in the host) it answers fallback, as the interface allows, with
// errno ENOMEM, and notes the failure for the command.
template <typename Result, typename Operation>
Result Guarded(ErrnoGuard& guard, Result fallback, Operation&& operation) noexcept {
  try {
    return std::forward<Operation>(operation)();
  } catch (...) {
    FailedForMemory(guard);
    return fallback;
  }
}

template <typename Operation>
void Guarded(ErrnoGuard& guard, Operation&& operation) noexcept {
  try {
    std::forward<Operation>(operation)();
  } catch (...) {
    FailedForMemory(guard);
  }
}

}  // namespace agenthost

#endif  // AGENTHOST_BOUNDARY_HOST_GUARD_H_
