/*
 * Keeps running totals per function and origin under one mutex. Snapshot returns a copy, so
 * readers work on it without holding up Record.
 */
#include "agenthost/serve/call_stats.h"

namespace agenthost {

const char* OriginLabel(CallOrigin origin) {
  return origin == CallOrigin::kCollector ? "collector" : "client";
}

void CallStats::Record(int32_t function_id, CallOrigin origin, const std::string& caption,
                       int32_t result, bool balanced, double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  Function& function = functions_[{function_id, origin}];
  if (function.caption.empty()) function.caption = caption;
  ++function.calls;
  function.failed += result != 0;
  function.accounting_faults += !balanced;
  function.seconds += seconds;
  // Counts a duration in the first bucket that holds it: 0.003 goes to 0.005. Above 2.5 it is in
  // no bucket, only in calls.
  for (size_t i = 0; i < kBuckets.size(); ++i) {
    if (seconds <= kBuckets[i]) {
      ++function.buckets[i];
      break;
    }
  }
}

std::map<CallStats::Key, CallStats::Function> CallStats::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return functions_;
}

}  // namespace agenthost
