#ifndef AGENTHOST_SERVE_ACCESS_GUARD_H_
#define AGENTHOST_SERVE_ACCESS_GUARD_H_

#include <set>
#include <string>

namespace agenthost {

// Who may use the server: whoever shows the token of this run, in an
// "Authorization: Bearer" header (the scheme in any case) or in the cookie
// that the token URL sets, from no Origin or the server's own, naming the
// server by its own name or address.
class AccessGuard {
 public:
  static constexpr char kCookieName[] = "agenthost_token";

  // A guard with a fresh random token for a server that listens on host:port.
  AccessGuard(const std::string& host, int port);
  // The same with a given token, for tests.
  AccessGuard(const std::string& host, int port, std::string token);

  const std::string& token() const { return token_; }
  // The URL to print at start: it carries the token once, for the cookie.
  std::string StartUrl() const;

  // True when the token is shown by authorization (a header's value) or by
  // cookie (a Cookie header's value); either may be empty.
  bool Admits(const std::string& authorization, const std::string& cookie) const;
  // True for the token itself, compared in constant time.
  bool IsToken(const std::string& text) const;
  // True when origin is empty (no browser's request, or a same-origin GET)
  // or one of the server's own. host_header is the request's Host, which
  // counts only for a server on every address, whose name is not known.
  bool OriginAllowed(const std::string& origin, const std::string& host_header) const;
  // True when a request's Host names this server: its address or, on
  // loopback, localhost, 127.0.0.1 or [::1], with its port. A server on every
  // address takes any address and the names localhost and the machine's own.
  // Anything else may be a name rebound to us by another site.
  bool HostAllowed(const std::string& host_header) const;
  // The Set-Cookie value that keeps the token in the browser.
  std::string CookieHeader() const;

 private:
  std::string host_;
  int port_;
  std::string token_;
  std::set<std::string> origins_;
  std::set<std::string> authorities_;  // host:port as a Host header names them
  bool any_address_ = false;
};

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_ACCESS_GUARD_H_
