/*
 * Speaks raw bytes to a loopback server over a blocking socket. ReadSome is the one place that
 * receives: it appends to buffer_ and notes in how_ the way the connection ended, and both public
 * readers loop over it until they have enough or the deadline passes. Bytes beyond one response
 * stay in buffer_ for the next read.
 */
#include "agenthost/serve/tests/raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace agenthost {

RawConnection::RawConnection(int port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) close(fd_);
}

bool RawConnection::Send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a send to a closed connection fail with an error, where SIGPIPE would end
    // the whole test program.
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

bool RawConnection::ReadSome(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  pollfd readable = {fd_, POLLIN, 0};
  // The deadline is a fixed point in time, so many small reads together cannot outlast the
  // caller's timeout. A time-out leaves how_ unchanged.
  if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) return false;
  char chunk[16 * 1024];
  const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
  if (n > 0) {
    buffer_.append(chunk, n);
    return true;
  }
  how_ = n == 0 ? "closed" : errno == ECONNRESET ? "reset" : "failed";
  return false;
}

std::string RawConnection::ReadResponse(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const size_t head_end = buffer_.find("\r\n\r\n");
    if (head_end != std::string::npos) {
      size_t length = 0;
      // Starts after the status line and steps from header to header. The last header's line end
      // is at head_end, which puts line past it and ends the loop.
      for (size_t line = buffer_.find("\r\n") + 2; line < head_end;
           line = buffer_.find("\r\n", line) + 2) {
        if (strncasecmp(buffer_.c_str() + line, "Content-Length:", 15) == 0) {
          length = std::strtoul(buffer_.c_str() + line + 15, nullptr, 10);
        }
      }
      // The 4 is the blank line's "\r\n\r\n". Without a Content-Length the body counts as empty.
      if (buffer_.size() >= head_end + 4 + length) {
        std::string response = buffer_.substr(0, head_end + 4 + length);
        buffer_.erase(0, response.size());
        return response;
      }
    }
    if (!ReadSome(deadline)) return "";
  }
}

std::string RawConnection::ReadUntilClosed(std::chrono::milliseconds timeout, std::string* how) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (ReadSome(deadline)) {
  }
  *how = how_;
  std::string all;
  all.swap(buffer_);
  return all;
}

int StatusOf(const std::string& response) {
  // In "HTTP/1.1 404 Not Found" the code stands at offsets 9 to 11, hence the least length of 12.
  if (response.compare(0, 9, "HTTP/1.1 ") != 0 || response.size() < 12) return 0;
  return std::atoi(response.substr(9, 3).c_str());
}

}  // namespace agenthost
