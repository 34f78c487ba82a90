#ifndef DOVIN_PLUGIN_GUARDED_CALL_H_
#define DOVIN_PLUGIN_GUARDED_CALL_H_

#include <cstddef>
#include <cstdint>

#include "host/plugin_abi.h"

namespace dovin {

inline constexpr size_t kFailureTextSize = 256;

// Names the exception being handled, in GBK, without the heap. Call it only
// inside a handler.
void DescribeCurrentException(char (&text)[kFailureTextSize]) noexcept;

// Runs body and gives its result. Nothing thrown leaves: on an exception
// on_failure's result stands in for body's, and failed when on_failure
// throws too. The host is not ours to unwind into.
template <typename Result, typename Body, typename OnFailure>
Result CallGuarded(Result failed, Body&& body, OnFailure&& on_failure) noexcept {
  try {
    return body();
  } catch (...) {
    try {
      return on_failure();
    } catch (...) {
      return failed;
    }
  }
}

// The reply of an agent function whose call met an exception, failure
// naming it; gives the function's failure result.
using FailureReply = int32_t (*)(RecordWriter* reply, const char* failure);

// The general error reply with failure as its text; -1.
int32_t PackFailedCall(RecordWriter* reply, const char* failure);

// Function as the host calls it: an exception ends in Reply, or in -1 with
// whatever the reply holds when not even Reply can be packed.
template <AgentFunction Function, FailureReply Reply = PackFailedCall>
int32_t Guarded(CallContext* context, RecordReader* request, RecordWriter* reply) noexcept {
  return CallGuarded<int32_t>(
      -1, [&] { return Function(context, request, reply); },
      [&] {
        char failure[kFailureTextSize];
        DescribeCurrentException(failure);
        return Reply(reply, failure);
      });
}

}  // namespace dovin

#endif  // DOVIN_PLUGIN_GUARDED_CALL_H_
