#include "queries/system_error.h"

#include <cerrno>
#include <cstring>

namespace dovin {
namespace {

// strerror_r comes in two forms; overloads pick the one this C library has.
[[maybe_unused]] const char* MessageOf(int result, const char* buffer) {
  return result == 0 ? buffer : "";
}
[[maybe_unused]] const char* MessageOf(const char* result, const char*) {
  return result ? result : "";
}

}  // namespace

SystemError PendingSystemError() {
  SystemError error;
  error.code = errno;
  if (error.code == 0) return error;
  char buffer[kSystemTextSize] = {0};
  const char* message = MessageOf(strerror_r(error.code, buffer, sizeof buffer), buffer);
  error.SetText(message, std::strlen(message));
  return error;
}

}  // namespace dovin
