#ifndef DOVIN_QUERIES_SYSTEM_ERROR_H_
#define DOVIN_QUERIES_SYSTEM_ERROR_H_

#include <string>

namespace dovin {

// The calling thread's pending operating-system error code (0 when none)
// and the system's message text for it, exactly as the system gives it.
struct SystemError {
  int code = 0;
  std::string text;
};

SystemError PendingSystemError();

}  // namespace dovin

#endif  // DOVIN_QUERIES_SYSTEM_ERROR_H_
