/*
 * Stores a message so that its closing NUL stays inside the array: 512 bytes keep 511, while
 * length still says 512.
 */
#include "queries/system_error.h"

#include <cstring>

namespace dovin {

void SystemError::SetText(const char* message, size_t message_length) {
  const size_t kept = message_length < kSystemTextSize ? message_length : kSystemTextSize - 1;
  std::memcpy(text, message, kept);
  text[kept] = '\0';
  length = message_length;
}

}  // namespace dovin
