#include "forward/format_bounded.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "queries/text_helpers.h"

namespace dovin {

int32_t FormatBounded(char* destination, uint32_t length, const char* format, ...) {
  if (destination == nullptr || length == 0) return -1;
  char scratch[kFormatScratchSize] = {0};
  if (length > kFormatScratchSize) {
    // %u: a requested length above INT32_MAX must not print as negative.
    std::printf("[========== string length %u beyond max length %u =========]\n", length,
                kFormatScratchSize);
    length = kFormatScratchSize;
  }

  va_list values;
  va_start(values, format);
  const int formatted = std::vsnprintf(scratch, length, format, values);
  va_end(values);

  // strncpy of length - 1: zero-padded, and unterminated when it fills up.
  const size_t count = length - 1;
  const size_t copied = strnlen(scratch, count);
  std::memcpy(destination, scratch, copied);
  std::memset(destination + copied, 0, count - copied);
  // Only a copy that filled up can have cut a character; the byte at count,
  // left as it was, may still complete it.
  if (count > 0 && copied == count) DropSplitCharacter(destination);

  if (formatted < 0) return -1;
  return static_cast<uint32_t>(formatted) <= length ? formatted : -1;
}

}  // namespace dovin
