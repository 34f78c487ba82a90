/*
 * Serves a connection as a loop: RequestFraming reads one request whole, the library parses it
 * from a BufferedExchange in memory, and SendAll writes the gathered reply. An outcome other than
 * a request ends the loop, after a refusal composed here if it maps to a status. Stop sets a flag
 * and makes an eventfd readable; the framing holds that descriptor beside the socket, and the loop
 * reads the flag before it handles a request.
 */
#include "agenthost/serve/framed_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>

#include "agenthost/serve/connection_threads.h"
#include "agenthost/serve/request_framing.h"

namespace agenthost {
namespace {

using Clock = std::chrono::steady_clock;

// How long a closing connection waits for the client's own close, so that
// what it still sends is read rather than answered with a reset.
constexpr auto kLinger = std::chrono::seconds(1);

// One request read whole, and the reply gathered for one write.
class BufferedExchange final : public httplib::Stream {
 public:
  BufferedExchange(std::string request, socket_t sock, const std::string& ip, int port)
      : request_(std::move(request)), sock_(sock), ip_(ip), port_(port) {}

  bool is_readable() const override { return read_ < request_.size(); }
  bool is_writable() const override { return true; }
  // Copies at most what is left and returns 0 once the request is used up, so the parser cannot
  // block on the socket for more.
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, request_.size() - read_);
    request_.copy(ptr, n, read_);
    read_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    reply_.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = ip_;
    port = port_;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip.clear();
    port = -1;
  }
  socket_t socket() const override { return sock_; }

  const std::string& reply() const { return reply_; }

 private:
  const std::string request_;
  size_t read_ = 0;
  const socket_t sock_;
  const std::string ip_;
  const int port_;
  std::string reply_;
};

// Returns true once the whole of data is handed to the kernel, false on a socket error or timeout.
// The one deadline covers the whole reply and is not renewed by progress; it is checked when a
// send gets nowhere.
bool SendAll(int fd, const std::string& data) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::seconds(FramedServer::kWriteTimeoutSeconds);
  size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL makes a write to a closed connection fail with EPIPE instead of raising
    // SIGPIPE, which would end the process. MSG_DONTWAIT makes a full buffer return EAGAIN, so
    // that the waiting is left to the poll below, which knows the deadline.
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd writable = {fd, POLLOUT, 0};
    // A poll that times out returns 0 and is no error here: the next send gets EAGAIN again, finds
    // no time left and ends the loop.
    if (poll(&writable, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
  }
  return true;
}

const char* StatusText(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
  }
  return "Error";
}

// The answer to a request refused before the library saw it.
std::string Refusal(int status, const std::string& reason) {
  // The reason is put into the JSON as it stands, so it must hold no quote, backslash or control
  // character.
  const std::string body = "{\"error\":\"" + reason + "\"}\n";
  return "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n\r\n" +
         body;
}

// Ends our side, then reads what the client still sends until it closes too
// (or kLinger passes): a close with unread data would reset the connection.
void CloseGracefully(int fd) {
  shutdown(fd, SHUT_WR);
  const Clock::time_point deadline = Clock::now() + kLinger;
  char discard[16 * 1024];
  for (;;) {
    // Computed anew in each round, so that a client which keeps sending cannot stretch the wait
    // beyond kLinger.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd readable = {fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = recv(fd, discard, sizeof discard, 0);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  close(fd);
}

// If the peer cannot be read, *port is -1 and *ip keeps what the caller had in it; an address
// family other than the two below gives an empty *ip and -1.
void PeerOf(int fd, std::string* ip, int* port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  *port = -1;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    *port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    *port = ntohs(v6.sin6_port);
  }
  *ip = text;
}

}  // namespace

FramedServer::FramedServer() : stop_fd_(eventfd(0, EFD_CLOEXEC)) {
  if (stop_fd_ < 0) throw std::runtime_error("no eventfd for the server's stop");
  new_task_queue = [] { return new ConnectionThreads; };
  // The library gets the same idle time and body limit as the framing, so that the two stages
  // agree on what is acceptable.
  set_keep_alive_timeout(RequestFraming::kIdleSeconds);
  set_keep_alive_max_count(kMaxRequestsPerConnection);
  set_payload_max_length(RequestFraming::kMaxBodyBytes);
}

FramedServer::~FramedServer() { close(stop_fd_); }

void FramedServer::Stop() {
  // Set before the wake-up, so that a connection woken by the descriptor finds the flag already
  // true. Nothing here reads the eventfd back, so it stays readable and one write serves all
  // connections.
  stopping_ = true;
  const uint64_t one = 1;
  // Fails only on a bad descriptor; one write cannot overflow the counter.
  [[maybe_unused]] const ssize_t written = ::write(stop_fd_, &one, sizeof one);
  stop();
}

// Takes over sock and closes it on both ways out, directly or through CloseGracefully.
bool FramedServer::process_and_close_socket(socket_t sock) {
  const int one = 1;
  setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::string ip;
  int port;
  PeerOf(sock, &ip, &port);
  RequestFraming framing(sock, stop_fd_);
  for (size_t served = 0;; ++served) {
    std::string request;
    const RequestFraming::Outcome outcome = framing.Next(&request);
    // Closes at once, without the reply or the lingering of the other exits.
    if (outcome == RequestFraming::Outcome::kClosed) {
      close(sock);
      return true;
    }
    if (outcome != RequestFraming::Outcome::kRequest) {
      // Status 0 marks an outcome that gets no answer; the connection is then only wound down.
      if (const int status = RequestFraming::Status(outcome)) {
        SendAll(sock, Refusal(status, RequestFraming::Reason(outcome)));
      }
      break;
    }
    BufferedExchange exchange(std::move(request), sock, ip, port);
    // Decided before the request is handled, because the library announces the close in the
    // reply's headers. With a maximum of 1000, served is 999 at the thousandth request, and 999 +
    // 1 >= 1000 makes it the last.
    const bool last = stopping_ || served + 1 >= kMaxRequestsPerConnection;
    bool closed_by_client = false;
    process_request(exchange, last, closed_by_client, [&](httplib::Request& parsed) {
      parsed.remote_addr = ip;
      parsed.remote_port = port;
    });
    if (!SendAll(sock, exchange.reply()) || last || closed_by_client) break;
  }
  CloseGracefully(sock);
  return true;
}

}  // namespace agenthost
