/*
 * Configures the library's server so that Guard sees a request before any route does, then binds
 * and runs it. Bind has to succeed before Run or StartUrl, because it creates the AccessGuard they
 * depend on, which needs the port really bound. The routes keep using the host and collector
 * passed to the constructor, so both must outlive this object.
 */
#include "agenthost/serve/http_server.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>

#include "agenthost/serve/api_routes.h"
#include "agenthost/serve/console_assets.h"
#include "agenthost/serve/metrics_scrape.h"

namespace agenthost {
namespace {

constexpr char kSignIn[] =
    "<!doctype html><meta charset=utf-8><title>agenthost serve</title>"
    "<p>Open the URL with the token that agenthost serve printed when it started.</p>\n";

// rfind from position 0 can match only at the start: "/api/history" passes, "/api" and "/x/api/"
// do not.
bool IsApi(const std::string& path) { return path.rfind("/api/", 0) == 0; }

// Debian's HTTP library is built with a listen backlog of 5: connections that
// arrive together overflow it, lose their handshake and are reset a second
// later. Its socket is not handed out, so it is found among our descriptors
// (the one listening on port) and given the system's largest backlog.
void WidenBacklog(int port) {
  // Best effort: if the folder cannot be opened or no socket matches, the server runs on with the
  // backlog it had.
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    const int fd = std::atoi(entry->d_name);
    // The entries "." and ".." turn into 0 in atoi and are skipped here with the standard streams,
    // as is the descriptor that reads this folder.
    if (fd <= STDERR_FILENO || fd == dirfd(folder)) continue;
    int listening = 0;
    socklen_t length = sizeof listening;
    // Fails for descriptors that are not sockets, so files and pipes drop out here along with
    // connected sockets.
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening) {
      continue;
    }
    sockaddr_storage address{};
    length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    const int bound =
        address.ss_family == AF_INET
            ? ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port)
        : address.ss_family == AF_INET6
            ? ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port)
            : -1;
    // On a socket that already listens, Linux only changes the backlog. The search goes on after a
    // match, so another listening socket on the same port is widened too.
    if (bound == port) listen(fd, SOMAXCONN);
  }
  closedir(folder);
}

}  // namespace

HttpServer::HttpServer(ServeHost* host, const Collector* collector)
    : host_(host), collector_(collector) {
  server_.set_default_headers({{"Cache-Control", "no-store"},
                               {"X-Content-Type-Options", "nosniff"},
                               {"X-Frame-Options", "DENY"},
                               {"Referrer-Policy", "no-referrer"}});
  // Runs before the route lookup, so an unknown path is guarded as well and shows its 404 only to
  // an admitted client.
  server_.set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        return Guard(request, response);
      });
  server_.set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr thrown) {
        // Stays in place when the thrown object does not derive from std::exception. Rethrowing is
        // the way to reach the message behind an exception_ptr.
        std::string what = "unknown";
        try {
          std::rethrow_exception(thrown);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        SendError(&response, 500, "internal error: " + what);
      });
  AddApiRoutes(host_, collector_, &server_);
  // Starts no collection: it formats the latest one held and the call counters, with the age
  // measured at the moment of the request.
  server_.Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        MetricsText(collector_->Latest(), host_->stats(), std::chrono::steady_clock::now()),
        "text/plain; version=0.0.4; charset=utf-8");
  });
  AddConsoleRoutes();
}

bool HttpServer::Bind(const std::string& host, int port, std::string* error) {
  // bind_to_any_port returns the chosen port and bind_to_port only whether it worked; both are
  // brought to one form, a port number or -1.
  const int bound = port == 0 ? server_.bind_to_any_port(host)
                              : (server_.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    *error = "cannot listen on " + host + ":" + std::to_string(port);
    return false;
  }
  // The library listens as part of binding, so the socket can be found now, before Run accepts a
  // connection.
  WidenBacklog(bound);
  // Takes bound and not port, which is 0 when any free port was asked for.
  guard_ = std::make_unique<AccessGuard>(host, bound);
  return true;
}

bool HttpServer::Run() { return server_.listen_after_bind(); }

// Unhandled lets the request go on to its route; Handled sends the response as filled in here. The
// order matters: the host and origin checks come first, so they also cover /metrics and the token
// URL.
httplib::Server::HandlerResponse HttpServer::Guard(const httplib::Request& request,
                                                   httplib::Response& response) const {
  using Handled = httplib::Server::HandlerResponse;
  // Before anything else, so that a name rebound to our address reads nothing.
  if (!guard_->HostAllowed(request.get_header_value("Host"))) {
    SendError(&response, 421, "the request names another host than this server");
    return Handled::Handled;
  }
  if (!guard_->OriginAllowed(request.get_header_value("Origin"),
                             request.get_header_value("Host"))) {
    SendError(&response, 403, "requests from another origin are refused");
    return Handled::Handled;
  }
  // Leaves before the token checks, so a scraper needs no token.
  if (request.path == "/metrics") return Handled::Unhandled;
  // The token URL leaves the token in a cookie and itself out of the address bar.
  if (request.path == "/" && request.has_param("token")) {
    // Decided by the token in the URL alone: a wrong one gets 401 even if the client also sends a
    // valid cookie.
    if (guard_->IsToken(request.get_param_value("token"))) {
      response.status = 303;
      response.set_header("Set-Cookie", guard_->CookieHeader());
      response.set_header("Location", "/");
    } else {
      response.status = 401;
      response.set_content(kSignIn, "text/html; charset=utf-8");
    }
    return Handled::Handled;
  }
  if (guard_->Admits(request.get_header_value("Authorization"),
                     request.get_header_value("Cookie"))) {
    return Handled::Unhandled;
  }
  // A program calling the API gets an error it can read, a browser the page that tells how to sign
  // in.
  if (IsApi(request.path)) {
    response.set_header("WWW-Authenticate", "Bearer");
    SendError(&response, 401, "the access token is missing or wrong");
  } else {
    response.status = 401;
    response.set_content(kSignIn, "text/html; charset=utf-8");
  }
  return Handled::Handled;
}

void HttpServer::AddConsoleRoutes() {
  // The pattern must match the whole path, so the handler runs just for the three paths
  // FindConsoleAsset knows and content is not null. A path added here has to be added there too.
  server_.Get(R"(/|/console\.js|/console\.css)",
              [](const httplib::Request& request, httplib::Response& response) {
                const ConsoleAsset asset = FindConsoleAsset(request.path);
                // Scripts and styles load only from this server's own files; inline ones are
                // blocked, so the page must keep both out of its HTML.
                response.set_header("Content-Security-Policy",
                                    "default-src 'none'; script-src 'self'; style-src 'self'; "
                                    "img-src 'self' data:; connect-src 'self'; "
                                    "frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
                response.set_content(asset.content, asset.type);
              });
}

}  // namespace agenthost
