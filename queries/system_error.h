#ifndef DOVIN_QUERIES_SYSTEM_ERROR_H_
#define DOVIN_QUERIES_SYSTEM_ERROR_H_

#include <cstddef>

namespace dovin {

inline constexpr size_t kSystemTextSize = 512;

// The calling thread's pending operating-system error code (0 when none)
// and the system's message text for it, as the system gives it. Kept off
// the heap: it is read for error replies, also when the heap is exhausted.
struct SystemError {
  int code = 0;
  // The message, cut to kSystemTextSize - 1 bytes if need be.
  char text[kSystemTextSize] = {0};
  // The message's own length, before any cut.
  size_t length = 0;

  void SetText(const char* message, size_t message_length);
};

SystemError PendingSystemError();

}  // namespace dovin

#endif  // DOVIN_QUERIES_SYSTEM_ERROR_H_
