/*
 * Sends one failure record to the host's business log, or prints it when the host offers none. The
 * service pointer sits in a process-wide atomic: a call that finds it empty asks its own context
 * and stores the result, and later calls from any thread skip the lookup. A lookup that finds
 * nothing stores nothing, so the next call asks again.
 */
#include "forward/business_log_writer.h"

#include <atomic>
#include <cstdio>

#include "host/business_log.h"
#include "host/call_context.h"

namespace dovin {
namespace {

// Set once by any host thread; the service is never released, so a lookup
// that runs twice is harmless and the first stored service is kept.
std::atomic<BusinessLog*> cached_business_log{nullptr};

BusinessLog* FindBusinessLog(CallContext* context) {
  BusinessLog* cached = cached_business_log.load(std::memory_order_acquire);
  if (cached != nullptr) return cached;
  void* found = nullptr;
  context->QueryService(kBusinessLogServiceName, &found);
  if (found == nullptr) return nullptr;
  BusinessLog* expected = nullptr;
  BusinessLog* service = static_cast<BusinessLog*>(found);
  // When another thread stored first, the failed exchange puts that thread's pointer into
  // expected.
  if (!cached_business_log.compare_exchange_strong(expected, service,
                                                   std::memory_order_acq_rel)) {
    return expected;
  }
  return service;
}

}  // namespace

int32_t WriteBusinessLog(CallContext* context, const char* path, int32_t error_no,
                         const char* error_info, int32_t system_error_no,
                         const char* system_error_info) {
  // Tested before the lookup, so a 0 neither queries the host nor fills the cache.
  if (system_error_no == 0) return 0;
  BusinessLog* service = FindBusinessLog(context);
  if (service == nullptr) {
    std::printf("\n执行路径: [%s]\n错误号: [%d]\n错误信息: [%s]\n系统错误号: [%d]\n系统错误信息: [%s]\n",
                path, error_no, error_info, system_error_no, system_error_info);
    return 0;
  }
  service->Write(context->RequestMessage(), path, error_no, error_info, system_error_no,
                 system_error_info);
  return 0;
}

}  // namespace dovin
