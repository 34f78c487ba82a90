#ifndef AGENTHOST_SERVE_FRAMED_SERVER_H_
#define AGENTHOST_SERVE_FRAMED_SERVER_H_

#include <httplib.h>

#include <atomic>

namespace agenthost {

// The HTTP library's server with our own connection handling: requests are
// read within RequestFraming's bounds before the library parses them, each
// reply goes out in one write with Nagle's delay off, and each connection
// has a thread of its own (ConnectionThreads). Once stopping, a request
// already begun is still answered, with the connection closed after it, and
// an idle connection is closed without a reset.
class FramedServer : public httplib::Server {
 public:
  static constexpr int kWriteTimeoutSeconds = 30;
  static constexpr size_t kMaxRequestsPerConnection = 1000;

  FramedServer();
  ~FramedServer() override;

  // Ends serving: stops listening and lets every connection end as above;
  // listen_after_bind returns once they have. Safe from any thread.
  void Stop();

 private:
  bool process_and_close_socket(socket_t sock) override;

  int stop_fd_;  // readable once stopping
  std::atomic<bool> stopping_{false};
};

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_FRAMED_SERVER_H_
