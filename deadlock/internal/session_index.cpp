/*
 * Maps session ids to dense numbers: slots_ holds only numbers, and a probe compares ids through
 * sessions_, so the two must change together.
 */
#include "deadlock/internal/session_index.h"

#include <algorithm>

#include "deadlock/internal/session_hash.h"

namespace dovin::deadlock_internal {

int32_t SessionIndex::IndexOf(int32_t session) {
  // At most half full, so that probes stay short.
  if (2 * (sessions_.size() + 1) > slots_.size()) Grow();
  int32_t* slot = Probe(session);
  if (*slot < 0) {
    *slot = static_cast<int32_t>(sessions_.size());
    sessions_.push_back(session);
  }
  return *slot;
}

// Ends because the table is at most half full. It needs at least one slot for the mask, so IndexOf
// grows first.
int32_t* SessionIndex::Probe(int32_t session) {
  const size_t mask = slots_.size() - 1;
  size_t at = Mix(session) & mask;
  while (slots_[at] >= 0 && sessions_[slots_[at]] != session) at = (at + 1) & mask;
  return &slots_[at];
}

std::vector<int32_t> SessionIndex::TakeSessions() {
  std::vector<int32_t> sessions;
  sessions.swap(sessions_);
  // Old numbers would point past the emptied sessions_; with no slots left, the next IndexOf
  // starts again at 16.
  slots_ = std::vector<int32_t>();
  return sessions;
}

void SessionIndex::Grow() {
  slots_.assign(std::max<size_t>(16, 2 * slots_.size()), -1);
  for (size_t number = 0; number < sessions_.size(); ++number) {
    *Probe(sessions_[number]) = static_cast<int32_t>(number);
  }
}

}  // namespace dovin::deadlock_internal
