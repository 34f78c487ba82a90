#include "queries/system_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace dovin {

#ifdef _WIN32

SystemError PendingSystemError() {
  SystemError error;
  error.code = static_cast<int>(GetLastError());
  if (error.code == 0) return error;
  char* message = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
          FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, static_cast<DWORD>(error.code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<char*>(&message), 0, nullptr);
  if (message != nullptr) {
    error.text.assign(message, length);
    LocalFree(message);
  }
  return error;
}

#else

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
  char buffer[512] = {0};
  error.text = MessageOf(strerror_r(error.code, buffer, sizeof buffer), buffer);
  return error;
}

#endif

}  // namespace dovin
