#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "capture/stdout_capture.h"
#include "forward/business_log_writer.h"
#include "testing/fake_host.h"
#include "testing/gate.h"

namespace dovin {
namespace {

using testing::FakeCallContext;
using testing::Gate;
using testing::RecordingBusinessLog;
using dovin::StdoutCapture;

// The host's service, written to from every thread.
class LockedBusinessLog : public RecordingBusinessLog {
 public:
  int Write(Message* request, const char* path, int error_no, const char* error_info,
            int system_error_no, const char* system_error_info) override {
    std::lock_guard<std::mutex> hold(mutex_);
    return RecordingBusinessLog::Write(request, path, error_no, error_info, system_error_no,
                                       system_error_info);
  }
  size_t size() {
    std::lock_guard<std::mutex> hold(mutex_);
    return records.size();
  }

 private:
  std::mutex mutex_;
};

class RacingContext : public FakeCallContext {
 public:
  explicit RacingContext(Gate* gate) : gate_(gate) {}
  int QueryService(const char* name, void** service) override {
    // Bounded: a cache behind a lock lets only one lookup in at a time.
    gate_->ArriveAndWait();
    return FakeCallContext::QueryService(name, service);
  }

 private:
  Gate* gate_;
};

// Alone in its binary: the cache must still be empty when it starts.
TEST(BusinessLogFirstUseTest, ConcurrentFirstLookupsAllReachTheOneService) {
  constexpr int kThreads = 8;
  static LockedBusinessLog* log = new LockedBusinessLog;  // kept by the library for good
  Gate gate(kThreads);
  std::vector<std::unique_ptr<RacingContext>> contexts;
  for (int i = 0; i < kThreads; ++i) {
    contexts.push_back(std::make_unique<RacingContext>(&gate));
    contexts.back()->business_log = log;
  }

  StdoutCapture out;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&contexts, i] {
      WriteBusinessLog(contexts[i].get(), "path", 113, "info", -2, "system info");
    });
  }
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ("", out.Text());
  ASSERT_EQ(static_cast<size_t>(kThreads), log->size());
  std::set<Message*> requests;
  for (const auto& record : log->records) requests.insert(record.request);
  for (const auto& context : contexts) {
    EXPECT_EQ(1u, requests.count(&context->incoming));
    EXPECT_LE(context->queried_services.size(), 1u);
  }

  FakeCallContext later;  // offers nothing: the cached service is used
  WriteBusinessLog(&later, "path", 113, "info", -2, "system info");
  EXPECT_TRUE(later.queried_services.empty());
  EXPECT_EQ(static_cast<size_t>(kThreads) + 1, log->size());
  EXPECT_EQ("", out.Text());
}

}  // namespace
}  // namespace dovin
