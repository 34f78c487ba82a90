#ifndef AGENTHOST_SERVE_CONNECTION_THREADS_H_
#define AGENTHOST_SERVE_CONNECTION_THREADS_H_

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace agenthost {

// Serves each connection on a thread of its own, kept for a later
// connection once it ends, so that a slow or idle client holds its own
// thread and never another's. With kMaxThreads connections at once, the
// next waits in the kernel's listen queue until one ends.
class ConnectionThreads final : public httplib::TaskQueue {
 public:
  static constexpr size_t kMaxThreads = 1024;

  ConnectionThreads() = default;
  ~ConnectionThreads() override { shutdown(); }

  // Blocks while kMaxThreads connections are being served.
  void enqueue(std::function<void()> connection) override;
  // Lets every connection given end, then joins the threads.
  void shutdown() override;

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable work_;  // a connection given, or shutting down
  std::condition_variable room_;  // a thread became free
  std::deque<std::function<void()>> waiting_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;
  bool shutting_down_ = false;
};

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_CONNECTION_THREADS_H_
