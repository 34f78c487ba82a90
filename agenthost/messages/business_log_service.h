#ifndef AGENTHOST_MESSAGES_BUSINESS_LOG_SERVICE_H_
#define AGENTHOST_MESSAGES_BUSINESS_LOG_SERVICE_H_

#include <mutex>
#include <string>
#include <vector>

#include "host/business_log.h"
#include "host/message.h"

namespace agenthost {

// One record as the plug-in wrote it, its texts GBK.
struct BusinessLogRecord {
  const dovin::Message* request;
  std::string path;
  int error_no;
  std::string error_info;
  int system_error_no;
  std::string system_error_info;
};

// The host's business-log service. The plug-in keeps the service it finds
// for the rest of its life, so there is one for the whole process and it is
// never destroyed; each call takes the records written for its own request.
class BusinessLogService : public dovin::BusinessLog {
 public:
  static BusinessLogService& Instance();

  int Write(dovin::Message* request, const char* path, int error_no, const char* error_info,
            int system_error_no, const char* system_error_info) override;

  // Removes and returns the records written for request, in order.
  std::vector<BusinessLogRecord> TakeRecordsFor(const dovin::Message* request);

 private:
  BusinessLogService() = default;
  ~BusinessLogService() = default;

  std::mutex mutex_;
  std::vector<BusinessLogRecord> records_;
};

}  // namespace agenthost

#endif  // AGENTHOST_MESSAGES_BUSINESS_LOG_SERVICE_H_
