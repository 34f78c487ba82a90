#ifndef DOVIN_QUERIES_ERROR_TEXT_H_
#define DOVIN_QUERIES_ERROR_TEXT_H_

#include <cstddef>

#include "queries/system_error.h"

namespace dovin {

inline constexpr size_t kErrorTextSize = 256;

// Fills text (zeroed beforehand) with the general error reply's text: the
// system's message when its code is not 0, then as much of caller_text as
// fits, 255 bytes in all and no GBK character split. A system message of
// 255 bytes or more leaves no room for caller_text.
void ComposeErrorText(const SystemError& system, const char* caller_text,
                      char (&text)[kErrorTextSize]);

}  // namespace dovin

#endif  // DOVIN_QUERIES_ERROR_TEXT_H_
