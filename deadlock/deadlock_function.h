#ifndef DOVIN_DEADLOCK_DEADLOCK_FUNCTION_H_
#define DOVIN_DEADLOCK_DEADLOCK_FUNCTION_H_

#include <cstdint>

namespace dovin {

class CallContext;
class RecordReader;
class RecordWriter;

// Function 1016: one row per member of each deadlock cycle among the
// database's waiters. 0, -1 after an error reply.
int32_t mf_GetDLSession(CallContext* context, RecordReader* request, RecordWriter* reply);

}  // namespace dovin

#endif  // DOVIN_DEADLOCK_DEADLOCK_FUNCTION_H_
