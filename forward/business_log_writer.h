#ifndef DOVIN_FORWARD_BUSINESS_LOG_WRITER_H_
#define DOVIN_FORWARD_BUSINESS_LOG_WRITER_H_

#include <cstdint>

namespace dovin {

class CallContext;

// Reports a failed forwarded call with the request's message to the host's
// business log, found once and kept for the library's life, or else prints
// it on standard output. Nothing at all when system_error_no is 0. Always 0.
int32_t WriteBusinessLog(CallContext* context, const char* path, int32_t error_no,
                         const char* error_info, int32_t system_error_no,
                         const char* system_error_info);

}  // namespace dovin

#endif  // DOVIN_FORWARD_BUSINESS_LOG_WRITER_H_
