/*
 * Gathers the log records that Write receives in one process-wide list and gives them back by
 * request. A mutex guards the list, so writers and takers may be on different threads. A record is
 * tied to its request by address alone, and the request is never dereferenced here.
 */
#include "agenthost/messages/business_log_service.h"

#include "agenthost/boundary/errno_guard.h"
#include "agenthost/boundary/host_guard.h"

namespace agenthost {
namespace {

// Building a std::string from a null pointer is undefined, so a null text is stored as an empty
// one and the two can't be told apart later.
std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

BusinessLogService& BusinessLogService::Instance() {
  // The language runs this initializer once even when threads race into the first call. Only the
  // pointer is static, so no destructor at exit takes the mutex from a late Write.
  static BusinessLogService* service = new BusinessLogService;
  return *service;
}

int BusinessLogService::Write(dovin::Message* request, const char* path, int error_no,
                              const char* error_info, int system_error_no,
                              const char* system_error_info) {
  ErrnoGuard guard;
  return Guarded(guard, -1, [&]() -> int {
    // The lock belongs to the lambda, so it is released however the lambda ends, also when
    // push_back throws for lack of memory.
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back({request, TextOrEmpty(path), error_no, TextOrEmpty(error_info),
                        system_error_no, TextOrEmpty(system_error_info)});
    return 0;
  });
}

// Splits the list in one pass: with records for A, B, A, taking A returns the first and third and
// leaves B. A second take for A returns nothing until A writes again.
std::vector<BusinessLogRecord> BusinessLogService::TakeRecordsFor(const dovin::Message* request) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<BusinessLogRecord> taken, kept;
  for (BusinessLogRecord& record : records_) {
    (record.request == request ? taken : kept).push_back(std::move(record));
  }
  // Still under the same lock, so no record written meanwhile can be lost when the list is
  // replaced.
  records_ = std::move(kept);
  return taken;
}

}  // namespace agenthost
