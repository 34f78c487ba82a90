/*
 * Trims and lowercases text byte by byte, independent of the locale.
 */
#include "agenthost/text/plain_text.h"

namespace agenthost {

std::string Trimmed(std::string_view text, const char* blanks) {
  const size_t first = text.find_first_not_of(blanks);
  // For an empty or all-blank text, substr would throw on npos.
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace agenthost
