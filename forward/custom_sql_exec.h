#ifndef DOVIN_FORWARD_CUSTOM_SQL_EXEC_H_
#define DOVIN_FORWARD_CUSTOM_SQL_EXEC_H_

#include <cstdint>

namespace dovin {

class CallContext;
class RecordReader;
class RecordWriter;

// Function 1019: forwards the request's packet to function 508099 of the
// sub-service and relays its answer. The called function's return code on
// success; 113, 114, 116 or 120 after the sub-service error reply.
int32_t mf_CustomSqlExec(CallContext* context, RecordReader* request, RecordWriter* reply);

}  // namespace dovin

#endif  // DOVIN_FORWARD_CUSTOM_SQL_EXEC_H_
