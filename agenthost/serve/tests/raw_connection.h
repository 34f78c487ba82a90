#ifndef AGENTHOST_SERVE_TESTS_RAW_CONNECTION_H_
#define AGENTHOST_SERVE_TESTS_RAW_CONNECTION_H_

#include <chrono>
#include <string>

namespace agenthost {

// A plain TCP connection to a server on loopback, for requests that no HTTP
// client sends and for watching how the server ends a connection.
class RawConnection {
 public:
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  bool Send(const std::string& bytes);
  // One response: its head and a body of its Content-Length; "" when none
  // came whole within timeout.
  std::string ReadResponse(std::chrono::milliseconds timeout);
  // All that comes until the server closes or timeout passes; *how says
  // "closed", "reset" or "open".
  std::string ReadUntilClosed(std::chrono::milliseconds timeout, std::string* how);

 private:
  // Reads what is there within the time left; false on close, reset or time-out.
  bool ReadSome(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  std::string buffer_;
  std::string how_ = "open";
};

// The status code of a response's status line, or 0.
int StatusOf(const std::string& response);

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_TESTS_RAW_CONNECTION_H_
