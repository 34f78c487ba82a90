#include "forward/custom_sql_exec.h"

#include "forward/sub_service_call.h"
#include "host/record_reader.h"

namespace dovin {
namespace {

constexpr int32_t kCustomSqlFunction = 508099;
constexpr int32_t kNoTimeoutGivenMs = 140000;

}  // namespace

int32_t mf_CustomSqlExec(CallContext* context, RecordReader* request, RecordWriter* reply) {
  // Seconds to milliseconds wraps around in 32 bits, as the callers expect;
  // unsigned arithmetic keeps the wrap defined.
  const uint32_t seconds = static_cast<uint32_t>(request->GetInteger("timeout"));
  int32_t timeout_ms = static_cast<int32_t>(seconds * 1000u);
  if (timeout_ms == 0) timeout_ms = kNoTimeoutGivenMs;
  return SubServiceCall(context, request, reply, timeout_ms, kCustomSqlFunction, 0, 0, 0);
}

}  // namespace dovin
