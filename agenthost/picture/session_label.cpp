#include "agenthost/picture/session_label.h"

#include "agenthost/text/gbk_text.h"

namespace agenthost {
namespace {

// Longer statements would stretch every box of the ring; the table has the
// whole text.
constexpr size_t kStatementCharacters = 60;

std::string FirstLine(const std::string& gbk) {
  // GBK trail bytes are never CR, LF, space or tab, so bytes can be cut.
  const size_t begin = gbk.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  return gbk.substr(begin, gbk.find_first_of("\r\n", begin) - begin);
}

std::string CutToCharacters(const std::string& utf8, size_t most) {
  size_t characters = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const bool starts_character = (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
    if (starts_character && ++characters == most) {
      size_t end = i + 1;
      while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
      return end == utf8.size() ? utf8 : utf8.substr(0, i) + u8"…";
    }
  }
  return utf8;
}

}  // namespace

std::vector<std::string> SessionLines(int32_t cycle, size_t position, size_t ring_size,
                                      const RingMember& member) {
  const std::string statement = CutToCharacters(GbkToUtf8(FirstLine(member.sql_text), true),
                                                kStatementCharacters);
  return {
      "cycle " + std::to_string(cycle) + ", session " + std::to_string(position) + " of " +
          std::to_string(ring_size),
      "sid " + std::to_string(member.sid) + ", serial# " + std::to_string(member.serial),
      "username: " + GbkToUtf8(member.username, true),
      "program: " + GbkToUtf8(member.program, true),
      "sql_text: " + statement,
  };
}

std::string GraphvizLabel(const std::vector<std::string>& lines) {
  std::string label;
  for (const std::string& line : lines) {
    for (const char c : line) {
      // Graphviz reads escapes (\n, \N, \G ...) and entities in plain labels.
      if (c == '\\') {
        label += "\\\\";
      } else if (c == '&') {
        label += "&amp;";
      } else {
        label += c;
      }
    }
    label += "\\l";
  }
  return label;
}

}  // namespace agenthost
