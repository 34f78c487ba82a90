#ifndef AGENTHOST_SERVE_HTTP_SERVER_H_
#define AGENTHOST_SERVE_HTTP_SERVER_H_

#include <httplib.h>

#include <memory>
#include <string>

#include "agenthost/serve/access_guard.h"
#include "agenthost/serve/serve_host.h"
#include "agenthost/serve/serve_options.h"

namespace agenthost {

// The HTTP side of serve: the console, the API and the metrics behind the
// access guard, served by a fixed pool of threads.
class HttpServer {
 public:
  // Limits that a client cannot stretch.
  static constexpr size_t kMaxBodyBytes = 1 << 20;
  static constexpr int kReadTimeoutSeconds = 10;
  static constexpr int kWriteTimeoutSeconds = 30;
  static constexpr int kKeepAliveSeconds = 5;
  static constexpr int kKeepAliveRequests = 1000;

  HttpServer(ServeHost* host, int threads);

  // Binds to host:port (port 0: any free one); false with *error on failure.
  bool Bind(const std::string& host, int port, std::string* error);
  // The URL with the token, valid after Bind.
  std::string StartUrl() const { return guard_->StartUrl(); }
  // Serves until Stop; the requests in flight are finished before it returns.
  bool Run();
  // Safe from any thread.
  void Stop() { server_.stop(); }

 private:
  httplib::Server::HandlerResponse Guard(const httplib::Request& request,
                                         httplib::Response& response) const;
  void AddConsoleRoutes();

  ServeHost* host_;
  httplib::Server server_;
  std::unique_ptr<AccessGuard> guard_;
};

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_HTTP_SERVER_H_
