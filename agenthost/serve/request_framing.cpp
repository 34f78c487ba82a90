/*
 * Turns the bytes of one connection into whole requests, taking the framing fields out of the head
 * and reading the body by length or in chunks. Reading goes through Fill, which appends to
 * buffer_; bytes past the current request stay there for the next call of Next, so one object has
 * to serve a connection for as long as it lasts. The wait for a first byte has its own deadline,
 * and a second one, set once, covers the rest of the request.
 */
#include "agenthost/serve/request_framing.h"

#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "agenthost/text/plain_text.h"

namespace agenthost {
namespace {

constexpr size_t kMaxChunkLine = 1024;

// The colon must follow the name directly. The size test comes first, so that field[length] is
// within the text.
bool Named(const std::string& field, const char* name) {
  const size_t length = std::char_traits<char>::length(name);
  return field.size() > length && field[length] == ':' &&
         strncasecmp(field.c_str(), name, length) == 0;
}

// A decimal length without sign or spaces; false on anything else or overflow.
bool ParseLength(const std::string& text, size_t* length) {
  // Eighteen digits stay below 10^18, which a 64-bit size_t holds, so the loop below cannot
  // overflow.
  if (text.empty() || text.size() > 18) return false;
  *length = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    *length = *length * 10 + (c - '0');
  }
  return true;
}

bool SendAllNow(int fd, const char* data, size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the process. A partial send goes round the loop with what remains.
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= sent;
  }
  return true;
}

}  // namespace

int RequestFraming::Status(Outcome outcome) {
  switch (outcome) {
    case Outcome::kTimeout: return 408;
    case Outcome::kHeadTooLarge: return 431;
    case Outcome::kBodyTooLarge: return 413;
    case Outcome::kMalformed: return 400;
    default: return 0;
  }
}

const char* RequestFraming::Reason(Outcome outcome) {
  switch (outcome) {
    case Outcome::kTimeout: return "the request was not sent in time";
    case Outcome::kHeadTooLarge: return "the request's header fields are too many or too large";
    case Outcome::kBodyTooLarge: return "the request's body is larger than 1 MiB";
    case Outcome::kMalformed: return "the request's framing cannot be read";
    default: return "";
  }
}

RequestFraming::Wait RequestFraming::Fill(Clock::time_point deadline, bool watch_stop) {
  for (;;) {
    // Worked out anew on each round, so that interrupted or empty reads do not prolong the wait.
    // Less than a millisecond left counts as none.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Wait::kTimeout;
    // With watch_stop false only the first entry is polled, so kStopped cannot come back. A
    // hang-up or error also sets revents, and recv then tells which it was.
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    const int ready = poll(fds, watch_stop ? 2 : 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Wait::kFailed;
    if (ready == 0) return Wait::kTimeout;
    // Data already sent is read even once stopping: it is a request begun.
    if (fds[0].revents == 0) return Wait::kStopped;
    char chunk[16 * 1024];
    const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) return Wait::kFailed;
    if (got == 0) return Wait::kClosed;
    buffer_.append(chunk, got);
    return Wait::kData;
  }
}

RequestFraming::Outcome RequestFraming::FillTo(size_t size, Clock::time_point deadline) {
  while (buffer_.size() < size) {
    const Wait wait = Fill(deadline, false);
    if (wait == Wait::kTimeout) return Outcome::kTimeout;
    // Within a request a close is as fatal as a failure: part of the request is missing.
    if (wait != Wait::kData) return Outcome::kBroken;
  }
  return Outcome::kRequest;
}

// Takes an empty line ended by CR LF or by a bare LF. For "GET / HTTP/1.1\r\n\r\n" the first line
// feed is at 15 and the result is 18. An end is never 0, which leaves 0 free for "not yet".
size_t RequestFraming::HeadEnd() const {
  for (size_t i = buffer_.find('\n'); i != std::string::npos; i = buffer_.find('\n', i + 1)) {
    if (i + 1 < buffer_.size() && buffer_[i + 1] == '\n') return i + 2;
    if (i + 2 < buffer_.size() && buffer_[i + 1] == '\r' && buffer_[i + 2] == '\n') return i + 3;
  }
  return 0;
}

// Moves *start past the line only on success and leaves the line in buffer_; the caller erases it.
RequestFraming::Outcome RequestFraming::ReadLine(size_t* start, Clock::time_point deadline,
                                                 std::string* line) {
  for (;;) {
    const size_t end = buffer_.find('\n', *start);
    if (end != std::string::npos) {
      *line = buffer_.substr(*start, end - *start);
      if (!line->empty() && line->back() == '\r') line->pop_back();
      *start = end + 1;
      return Outcome::kRequest;
    }
    // Bounds what is buffered while the line feed is still to come.
    if (buffer_.size() - *start > kMaxChunkLine) return Outcome::kMalformed;
    const Wait wait = Fill(deadline, false);
    if (wait == Wait::kTimeout) return Outcome::kTimeout;
    if (wait != Wait::kData) return Outcome::kBroken;
  }
}

RequestFraming::Outcome RequestFraming::ReadChunked(size_t start, Clock::time_point deadline,
                                                    std::string* body) {
  std::string line;
  for (;;) {
    if (Outcome o = ReadLine(&start, deadline, &line); o != Outcome::kRequest) return o;
    // A chunk extension after ';' is dropped: "3;x=1" gives "3".
    const std::string size_text = Trimmed(line.substr(0, line.find(';')), kSpaceAndTab);
    char* end = nullptr;
    errno = 0;
    const unsigned long long size = std::strtoull(size_text.c_str(), &end, 16);
    // strtoull takes signs and would wrap "-1" to a huge value, hence the look at the first
    // character. errno catches overflow, and *end catches text that is not a number, such as "zz".
    if (size_text.empty() || errno != 0 || *end != '\0' || size_text[0] == '-' ||
        size_text[0] == '+') {
      return Outcome::kMalformed;
    }
    // Subtracting keeps a huge size from overflowing a sum, and the difference cannot wrap because
    // body never grows past the bound. After sixteen chunks of 65536 bytes the room is 0, so a
    // further byte is refused before it is read.
    if (size > kMaxBodyBytes - body->size()) return Outcome::kBodyTooLarge;
    if (size == 0) break;
    // The two bytes are the CR LF after the data. Where a bare LF ends the chunk, the next size
    // line supplies the second byte, so waiting for both is right there too.
    if (Outcome o = FillTo(start + size + 2, deadline); o != Outcome::kRequest) return o;
    body->append(buffer_, start, size);
    start += size;
    if (buffer_.compare(start, 2, "\r\n") == 0) {
      start += 2;
    } else if (buffer_[start] == '\n') {
      start += 1;
    } else {
      return Outcome::kMalformed;
    }
    // What is decoded leaves the buffer, so that it holds one chunk at most.
    buffer_.erase(0, start);
    start = 0;
  }
  // Trailer fields are read and dropped, bounded as header fields are.
  for (size_t fields = 0;; ++fields) {
    // fields counts the lines already read: 100 trailer fields and the empty line pass, a 101st
    // field does not.
    if (fields > kMaxHeaderFields) return Outcome::kHeadTooLarge;
    if (Outcome o = ReadLine(&start, deadline, &line); o != Outcome::kRequest) return o;
    if (line.empty()) break;
  }
  buffer_.erase(0, start);
  return Outcome::kRequest;
}

// Writes *request only at the very end, so any other outcome leaves it as it was.
RequestFraming::Outcome RequestFraming::Next(std::string* request) {
  // Empty lines between requests are allowed and skipped.
  const auto skip_blank = [this] {
    // When the buffer holds nothing but line ends the search gives npos, and the minimum makes
    // that the whole buffer.
    buffer_.erase(0, std::min(buffer_.find_first_not_of("\r\n"), buffer_.size()));
  };
  skip_blank();
  // A request already buffered skips this wait and with it the look at stop_fd_, so pipelined
  // requests are still read after a stop.
  while (buffer_.empty()) {
    switch (Fill(Clock::now() + deadlines_.idle, true)) {
      case Wait::kData: skip_blank(); continue;
      case Wait::kTimeout: return Outcome::kIdle;
      case Wait::kStopped: return Outcome::kStopped;
      case Wait::kClosed: return Outcome::kClosed;
      case Wait::kFailed: return Outcome::kBroken;
    }
  }
  const Clock::time_point deadline = Clock::now() + deadlines_.request;
  size_t head_end;
  while ((head_end = HeadEnd()) == 0) {
    if (buffer_.size() > kMaxHeadBytes) return Outcome::kHeadTooLarge;
    const Wait wait = Fill(deadline, false);
    if (wait == Wait::kTimeout) return Outcome::kTimeout;
    if (wait != Wait::kData) return Outcome::kBroken;
  }
  // The read that brings the end of the head can also carry it past the bound, which the check
  // inside the loop does not see.
  if (head_end > kMaxHeadBytes) return Outcome::kHeadTooLarge;

  // The fields that frame the body; the rest is left to the HTTP library.
  std::vector<std::string> lines;
  for (size_t start = 0; start < head_end;) {
    const size_t end = buffer_.find('\n', start);
    std::string line = buffer_.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (!line.empty()) lines.push_back(std::move(line));
  }
  // Blank lines were skipped, so lines[0] is the request line and the subtraction cannot wrap.
  if (lines.size() - 1 > kMaxHeaderFields) return Outcome::kHeadTooLarge;
  bool chunked = false, expect_continue = false, has_length = false;
  size_t length = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& field = lines[i];
    const size_t colon = field.find(':');
    // Refuses a line without a name, a folded continuation line and a space before the colon. In
    // "X : y" the space at 1 precedes the colon at 2; in "X: y" it follows.
    if (colon == std::string::npos || colon == 0 || field[0] == ' ' || field[0] == '\t' ||
        field.find_first_of(" \t") < colon) {
      return Outcome::kMalformed;
    }
    const std::string value = Trimmed(field.substr(colon + 1), kSpaceAndTab);
    if (Named(field, "content-length")) {
      size_t given;
      // A repeated length passes only when it gives the same number.
      if (!ParseLength(value, &given) || (has_length && given != length)) {
        return Outcome::kMalformed;
      }
      has_length = true;
      length = given;
    } else if (Named(field, "transfer-encoding")) {
      if (strcasecmp(value.c_str(), "chunked") != 0 || chunked) return Outcome::kMalformed;
      chunked = true;
    } else if (Named(field, "expect")) {
      if (strcasecmp(value.c_str(), "100-continue") != 0) return Outcome::kMalformed;
      expect_continue = true;
    }
  }
  // Both framings at once are how requests are smuggled past a proxy.
  if (chunked && has_length) return Outcome::kMalformed;
  // Comes before the interim answer, so that a client is not invited to send a body that is then
  // refused.
  if (has_length && length > kMaxBodyBytes) return Outcome::kBodyTooLarge;
  // Bytes after the head mean that the client is not waiting, so it gets no interim answer.
  if (expect_continue && (chunked || length > 0) && head_end == buffer_.size()) {
    static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
    if (!SendAllNow(fd_, kContinue, sizeof kContinue - 1)) return Outcome::kBroken;
  }

  std::string body;
  if (chunked) {
    if (Outcome o = ReadChunked(head_end, deadline, &body); o != Outcome::kRequest) return o;
  } else {
    // Without a Content-Length, length is 0: this returns at once and the body is empty.
    if (Outcome o = FillTo(head_end + length, deadline); o != Outcome::kRequest) return o;
    body = buffer_.substr(head_end, length);
    buffer_.erase(0, head_end + length);
  }
  // The head as sent, its body framed by a length alone.
  request->assign(lines[0]).append("\r\n");
  for (size_t i = 1; i < lines.size(); ++i) {
    // These described the body as it was sent. One length counted from the decoded body replaces
    // them.
    if (Named(lines[i], "transfer-encoding") || Named(lines[i], "expect") ||
        Named(lines[i], "content-length")) {
      continue;
    }
    request->append(lines[i]).append("\r\n");
  }
  if (has_length || chunked) {
    request->append("Content-Length: " + std::to_string(body.size()) + "\r\n");
  }
  request->append("\r\n");
  request->append(body);
  return Outcome::kRequest;
}

}  // namespace agenthost
