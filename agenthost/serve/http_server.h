#ifndef AGENTHOST_SERVE_HTTP_SERVER_H_
#define AGENTHOST_SERVE_HTTP_SERVER_H_

#include <httplib.h>

#include <memory>
#include <string>

#include "agenthost/serve/access_guard.h"
#include "agenthost/serve/collector.h"
#include "agenthost/serve/framed_server.h"
#include "agenthost/serve/serve_host.h"

namespace agenthost {

// The HTTP side of serve: the console, the API and the metrics behind the
// access guard; /metrics and /api/history read the collector's figures.
class HttpServer {
 public:
  HttpServer(ServeHost* host, const Collector* collector);

  // Binds to host:port (port 0: any free one); false with *error on failure.
  bool Bind(const std::string& host, int port, std::string* error);
  // The URL with the token, valid after Bind.
  std::string StartUrl() const { return guard_->StartUrl(); }
  // Serves until Stop; the requests in flight are finished before it returns.
  bool Run();
  // Safe from any thread; takes effect only once Run is serving.
  void Stop() { server_.Stop(); }
  // Whether Run is serving, so that a Stop now is not lost.
  bool Serving() const { return server_.is_running(); }

 private:
  httplib::Server::HandlerResponse Guard(const httplib::Request& request,
                                         httplib::Response& response) const;
  void AddConsoleRoutes();

  ServeHost* host_;
  const Collector* collector_;
  FramedServer server_;
  std::unique_ptr<AccessGuard> guard_;
};

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_HTTP_SERVER_H_
