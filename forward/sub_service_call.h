#ifndef DOVIN_FORWARD_SUB_SERVICE_CALL_H_
#define DOVIN_FORWARD_SUB_SERVICE_CALL_H_

#include <cstdint>

namespace dovin {

class CallContext;
class Message;
class RecordReader;
class RecordWriter;

// Forwards request's packet to function_no of a sub-service and copies the
// answer's body into reply; the called function's return code. On failure
// packs the sub-service error reply, logs it and gives 113 (time-out), 114
// (not sent, or no answer), 116 (the answer's return code is 1 or -1) or 120
// (no readable body). A time-out of 0 or less waits 5000 ms.
int32_t SubServiceCall(CallContext* context, RecordReader* request, RecordWriter* reply,
                       int32_t timeout_ms, int32_t function_no, int32_t tag6_value,
                       int32_t node_no, int32_t subsystem_no);

// Builds the message to send from the incoming one and request's packet and
// calls SyncCall with it, never taking it back; -1 when no message can be
// created, else SyncCall's result, the answer then in *answer. A time-out of 0
// or less waits 5000 ms.
int32_t SynCallSubService(CallContext* context, RecordReader* request, Message** answer,
                          int32_t timeout_ms, int32_t function_no, int32_t tag6_value,
                          int32_t node_no, int32_t subsystem_no);

// Begin, then "error_pathinfo", "error_no" and "error_info" and one row;
// gives code back.
int32_t PackSubServiceError(RecordWriter* reply, const char* path, int32_t code,
                            const char* error_info);

// The reply of a forwarded call that broke off inside the library: the
// sub-service error reply with code 114 and failure as its text, no
// business-log record; gives 114.
int32_t PackForwardingBrokenOff(RecordWriter* reply, const char* failure);

}  // namespace dovin

#endif  // DOVIN_FORWARD_SUB_SERVICE_CALL_H_
