/*
 * Decides whether an HTTP request may use the server, from its token, its Origin and its Host. The
 * constructor derives the accepted origins and authorities once from the listening address, and
 * the const checks then only read them, each judging one header on its own, so a caller has to
 * combine them. A server on every address cannot list its names beforehand, so any_address_ opens
 * further rules in OriginAllowed and HostAllowed.
 */
#include "agenthost/serve/access_guard.h"

#include <arpa/inet.h>
#include <strings.h>
#include <sys/random.h>
#include <unistd.h>

#include <stdexcept>

#include "agenthost/text/plain_text.h"

namespace agenthost {
namespace {

// Gives 48 hex digits for 24 random bytes, two per byte with the high half first: 0xaf becomes
// "af". getrandom may fill less than was asked, so the loop goes on from where it stopped, and a
// failure throws rather than leave a weak token.
std::string RandomToken() {
  unsigned char bytes[24];
  size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n <= 0) throw std::runtime_error("no random bytes for the access token");
    filled += n;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char byte : bytes) {
    token += kHex[byte >> 4];
    token += kHex[byte & 15];
  }
  return token;
}

// A host as it stands in a URL: an IPv6 address in brackets.
std::string UrlHost(const std::string& host) {
  return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

}  // namespace

AccessGuard::AccessGuard(const std::string& host, int port) : AccessGuard(host, port, RandomToken()) {}

AccessGuard::AccessGuard(const std::string& host, int port, std::string token)
    : host_(host), port_(port), token_(std::move(token)) {
  const std::string suffix = ":" + std::to_string(port);
  any_address_ = host == "0.0.0.0" || host == "::";
  origins_.insert("http://" + UrlHost(host) + suffix);
  const bool loopback = host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
  if (loopback) {
    origins_.insert("http://localhost" + suffix);
    origins_.insert("http://127.0.0.1" + suffix);
    origins_.insert("http://[::1]" + suffix);
  }
  for (const std::string& origin : origins_) authorities_.insert(origin.substr(7));
}

std::string AccessGuard::StartUrl() const {
  // A wildcard address is for listening and not for visiting, so the URL shows loopback instead.
  const std::string shown = any_address_ ? "127.0.0.1" : UrlHost(host_);
  return "http://" + shown + ":" + std::to_string(port_) + "/?token=" + token_;
}

bool AccessGuard::IsToken(const std::string& text) const {
  if (text.size() != token_.size()) return false;
  unsigned char difference = 0;
  // Gathers the differences of all characters instead of stopping at the first, so the time does
  // not tell how much of a guess was right. Only a wrong length returns early.
  for (size_t i = 0; i < text.size(); ++i) difference |= text[i] ^ token_[i];
  return difference == 0;
}

bool AccessGuard::Admits(const std::string& authorization, const std::string& cookie) const {
  // The scheme is a token, which RFC 7235 matches without regard to case.
  static const char kBearer[] = "bearer ";
  // Leaves out the terminating zero, so length is 7, the scheme with its space.
  const size_t length = sizeof kBearer - 1;
  if (authorization.size() > length && strncasecmp(authorization.c_str(), kBearer, length) == 0 &&
      IsToken(Trimmed(authorization.substr(length), kSpaceAndTab))) {
    return true;
  }
  size_t start = 0;
  // Each round takes one pair up to the next ';'. After the last pair start is one past the size,
  // which ends the loop; an empty cookie gets one round that matches nothing.
  while (start <= cookie.size()) {
    size_t end = cookie.find(';', start);
    if (end == std::string::npos) end = cookie.size();
    const std::string pair = Trimmed(cookie.substr(start, end - start), kSpaceAndTab);
    const size_t equals = pair.find('=');
    if (equals != std::string::npos && pair.substr(0, equals) == kCookieName &&
        IsToken(pair.substr(equals + 1))) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

bool AccessGuard::OriginAllowed(const std::string& origin, const std::string& host_header) const {
  if (origin.empty()) return true;
  if (origins_.count(origin) != 0) return true;
  return any_address_ && !host_header.empty() && origin == "http://" + host_header;
}

bool AccessGuard::HostAllowed(const std::string& host_header) const {
  const std::string lower = Lower(host_header);
  if (authorities_.count(lower) != 0) return true;
  if (!any_address_) return false;
  // The last colon is the one before the port, since an IPv6 address has colons of its own:
  // "[fe80::1]:8610" splits into "[fe80::1]" and "8610".
  const size_t colon = lower.rfind(':');
  if (colon == std::string::npos || lower.substr(colon + 1) != std::to_string(port_)) return false;
  std::string name = lower.substr(0, colon);
  unsigned char address[16];
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
    return inet_pton(AF_INET6, name.substr(1, name.size() - 2).c_str(), address) == 1;
  }
  if (inet_pton(AF_INET, name.c_str(), address) == 1 || name == "localhost") return true;
  // The zeroed buffer and the size less one keep the name terminated even if it is cut short.
  char machine[256] = "";
  return gethostname(machine, sizeof machine - 1) == 0 && strcasecmp(machine, name.c_str()) == 0;
}

std::string AccessGuard::CookieHeader() const {
  return std::string(kCookieName) + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict";
}

}  // namespace agenthost
