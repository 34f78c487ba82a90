#ifndef DOVIN_HOST_BUSINESS_LOG_H_
#define DOVIN_HOST_BUSINESS_LOG_H_

namespace dovin {

class Message;

// The host's business-log service, found by kBusinessLogServiceName.
class BusinessLog {
 public:
  // Stores one record of a failed forwarded call; the result is not used.
  virtual int Write(Message* request, const char* path, int error_no,
                    const char* error_info, int system_error_no,
                    const char* system_error_info) = 0;

 protected:
  ~BusinessLog() = default;
};

inline constexpr const char kBusinessLogServiceName[] = "com.tavrell.nexo.bizlog";

}  // namespace dovin

#endif  // DOVIN_HOST_BUSINESS_LOG_H_
