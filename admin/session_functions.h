#ifndef DOVIN_ADMIN_SESSION_FUNCTIONS_H_
#define DOVIN_ADMIN_SESSION_FUNCTIONS_H_

#include <cstdint>

namespace dovin {

class CallContext;
class RecordReader;
class RecordWriter;

// Function 1017: ends session "sid","serial#" immediately. 0 when ended, -1
// after an error reply for a bad parameter or a missing connection, else the
// failing Execute's result.
int32_t mf_KillSession(CallContext* context, RecordReader* request, RecordWriter* reply);

// Function 1018: looks up the serial number of "session_id" and ends that
// session. 0 when ended, -1 after any error reply other than a failed kill,
// which returns Execute's result.
int32_t mf_KillLockedObject(CallContext* context, RecordReader* request, RecordWriter* reply);

}  // namespace dovin

#endif  // DOVIN_ADMIN_SESSION_FUNCTIONS_H_
