/*
 * A countdown barrier with a time limit, in which the last arrival wakes the waiting threads.
 */
#include "testing/gate.h"

namespace dovin::testing {

Gate::Gate(int count, std::chrono::milliseconds bound) : left_(count), bound_(bound) {}

bool Gate::ArriveAndWait() {
  std::unique_lock<std::mutex> hold(mutex_);
  if (--left_ == 0) opened_.notify_all();
  // The predicate is tested before sleeping, so the last arrival returns at once, and it also
  // filters out spurious wakeups.
  return opened_.wait_for(hold, bound_, [this] { return left_ <= 0; });
}

}  // namespace dovin::testing
