#ifndef AGENTHOST_SERVE_REQUEST_FRAMING_H_
#define AGENTHOST_SERVE_REQUEST_FRAMING_H_

#include <chrono>
#include <string>

namespace agenthost {

// Reads the HTTP/1.1 requests of one connection within bounds that no
// client can stretch, before anything else looks at them: the head (request
// line and header fields) at most kMaxHeadBytes and kMaxHeaderFields, a body
// by Content-Length or in chunks at most kMaxBodyBytes, a whole request
// within kRequestSeconds of its first byte and that byte within
// kIdleSeconds. A chunked body is handed on whole, with a Content-Length.
class RequestFraming {
 public:
  static constexpr size_t kMaxHeadBytes = 16 * 1024;
  static constexpr size_t kMaxHeaderFields = 100;
  static constexpr size_t kMaxBodyBytes = 1 << 20;
  static constexpr int kRequestSeconds = 10;
  static constexpr int kIdleSeconds = 5;

  enum class Outcome {
    kRequest,       // *request holds one
    kClosed,        // the client closed before a request began
    kIdle,          // no request began within kIdleSeconds
    kStopped,       // stop_fd became readable before a request began
    kTimeout,       // 408: the request took longer than kRequestSeconds
    kHeadTooLarge,  // 431
    kBodyTooLarge,  // 413
    kMalformed,     // 400: framing that cannot be read safely
    kBroken,        // the connection failed or closed within a request
  };

  struct Deadlines {
    std::chrono::milliseconds idle;     // for a request's first byte
    std::chrono::milliseconds request;  // from there for the whole request
  };

  // Reads from fd; stop_fd, once readable, ends the wait for a next request.
  RequestFraming(int fd, int stop_fd)
      : RequestFraming(fd, stop_fd, {std::chrono::seconds(kIdleSeconds),
                                     std::chrono::seconds(kRequestSeconds)}) {}
  // The same with other deadlines, for tests.
  RequestFraming(int fd, int stop_fd, Deadlines deadlines)
      : fd_(fd), stop_fd_(stop_fd), deadlines_(deadlines) {}

  // The next request as head and body in one text.
  Outcome Next(std::string* request);
  // The status line's code and the reason to send for a refused request, or
  // 0 for an outcome that gets no answer.
  static int Status(Outcome outcome);
  static const char* Reason(Outcome outcome);

 private:
  using Clock = std::chrono::steady_clock;
  enum class Wait { kData, kClosed, kTimeout, kStopped, kFailed };

  // Reads more into buffer_, waiting until deadline (and for stop_fd when
  // watch_stop).
  Wait Fill(Clock::time_point deadline, bool watch_stop);
  // Reads until buffer_ holds at least size bytes.
  Outcome FillTo(size_t size, Clock::time_point deadline);
  // Where the head in buffer_ ends (after its empty line), or 0.
  size_t HeadEnd() const;
  Outcome ReadChunked(size_t start, Clock::time_point deadline, std::string* body);
  Outcome ReadLine(size_t* start, Clock::time_point deadline, std::string* line);

  const int fd_;
  const int stop_fd_;
  const Deadlines deadlines_;
  std::string buffer_;  // read but not yet handed on
};

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_REQUEST_FRAMING_H_
