/*
 * Reads a decimal integer digit by digit in 64 bits.
 */
#include "agenthost/text/integer_text.h"

namespace agenthost {

bool ParseInt32(const std::string& text, int32_t* value) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
  // Refuses an empty text and a sign alone.
  if (i == text.size()) return false;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // Checked at each digit, so a long text cannot overflow magnitude. 2147483648 itself passes,
    // because it is valid with a minus; the check after the loop refuses it without one.
    if (magnitude > 2147483648LL) return false;
  }
  const int64_t number = negative ? -magnitude : magnitude;
  if (number > INT32_MAX) return false;
  *value = static_cast<int32_t>(number);
  return true;
}

}  // namespace agenthost
