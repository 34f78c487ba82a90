#include "queries/error_text.h"

#include <cstring>

#include "queries/text_helpers.h"

namespace dovin {

void ComposeErrorText(const SystemError& system, const char* caller_text,
                      char (&text)[kErrorTextSize]) {
  constexpr size_t kBound = kErrorTextSize - 1;
  size_t used = 0;
  if (system.code != 0) {
    CopyBounded(text, system.text, kBound);
    used = std::strlen(text);
  }
  // Judged on the message as the system gave it, not on what its cut kept.
  const bool room = system.code == 0 || system.length < kBound;
  if (room) CopyBounded(text + used, caller_text, static_cast<uint32_t>(kBound - used));
}

}  // namespace dovin
