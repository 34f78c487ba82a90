/*
 * Reads the thread's last error before FormatMessageA can replace it, then has the system allocate
 * the message, which SetText copies before LocalFree releases it.
 */
#include "queries/system_error.h"

#include <windows.h>

namespace dovin {

SystemError PendingSystemError() {
  SystemError error;
  error.code = static_cast<int>(GetLastError());
  if (error.code == 0) return error;
  char* message = nullptr;
  // The user's default language, in the process's ANSI code page.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, static_cast<DWORD>(error.code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<char*>(&message), 0, nullptr);
  // Without a message the pointer stays null, and the code goes back with empty text.
  if (message != nullptr) {
    error.SetText(message, length);
    LocalFree(message);
  }
  return error;
}

}  // namespace dovin
