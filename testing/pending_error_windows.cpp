/*
 * Keeps the pending error in the thread's last-error value and takes its text from FormatMessageA.
 */
#include "testing/pending_error.h"

#include <windows.h>

namespace dovin::testing {

const int kSampleSystemError = ERROR_ACCESS_DENIED;

void SetPendingSystemError(int code) { SetLastError(static_cast<DWORD>(code)); }

std::string SystemMessage(int code) {
  char* message = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<char*>(&message), 0, nullptr);
  if (message == nullptr) return std::string();
  std::string text(message, length);
  // FormatMessageA allocated this buffer itself, so it goes back through LocalFree, after text has
  // its copy.
  LocalFree(message);
  return text;
}

}  // namespace dovin::testing
