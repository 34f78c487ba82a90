/*
 * Keeps one process-wide flag that any number of memory failures may raise and that the next take
 * reads and clears in a single atomic step.
 */
#include "agenthost/boundary/host_guard.h"

#include <atomic>
#include <cerrno>

namespace agenthost {

namespace {
std::atomic<bool> allocation_failed{false};
}  // namespace

bool TakeHostAllocationFailure() { return allocation_failed.exchange(false); }

void NoteHostAllocationFailure() { allocation_failed = true; }

void FailedForMemory(ErrnoGuard& guard) noexcept {
  NoteHostAllocationFailure();
  guard.SystemFailed(ENOMEM);
}

}  // namespace agenthost
