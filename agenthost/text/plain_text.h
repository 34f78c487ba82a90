#ifndef AGENTHOST_TEXT_PLAIN_TEXT_H_
#define AGENTHOST_TEXT_PLAIN_TEXT_H_

#include <string>
#include <string_view>

namespace agenthost {

// What a configuration line's parts are trimmed of.
inline constexpr char kWhiteSpace[] = " \t\r\n";
// HTTP's optional white space (RFC 9110, 5.6.3): a stray CR stays visible.
inline constexpr char kSpaceAndTab[] = " \t";

// text without the characters of blanks at either end.
std::string Trimmed(std::string_view text, const char* blanks);

// text with each byte from 'A' to 'Z' made small and every other byte as it
// was: bytes, not characters, so a GBK trail byte in that range changes too.
std::string Lower(std::string text);

}  // namespace agenthost

#endif  // AGENTHOST_TEXT_PLAIN_TEXT_H_
