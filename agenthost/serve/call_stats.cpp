#include "agenthost/serve/call_stats.h"

namespace agenthost {

void CallStats::Record(int32_t function_id, const std::string& caption, int32_t result,
                       bool balanced, double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  Function& function = functions_[function_id];
  function.caption = caption;
  ++function.calls;
  function.failed += result != 0;
  function.accounting_faults += !balanced;
  function.seconds += seconds;
  for (size_t i = 0; i < kBuckets.size(); ++i) {
    if (seconds <= kBuckets[i]) {
      ++function.buckets[i];
      break;
    }
  }
}

std::map<int32_t, CallStats::Function> CallStats::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return functions_;
}

}  // namespace agenthost
