#include "agenthost/text/gbk_text.h"

#include <cstdio>

#include "agenthost/text/gbk_converter.h"

namespace agenthost {
namespace {

bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xfe; }
bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xfe && b != 0x7f; }

void AppendEscape(unsigned char b, std::string* out) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", b);
  *out += escape;
}

// Columns a terminal gives the code point that utf8 holds.
size_t ColumnsOf(const std::string& utf8) {
  const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
  uint32_t cp = 0;
  if (utf8.size() == 2) cp = ((b[0] & 0x1f) << 6) | (b[1] & 0x3f);
  if (utf8.size() == 3) cp = ((b[0] & 0x0f) << 12) | ((b[1] & 0x3f) << 6) | (b[2] & 0x3f);
  const bool wide = (cp >= 0x1100 && cp <= 0x115f) || (cp >= 0x2e80 && cp <= 0xa4cf) ||
                    (cp >= 0xac00 && cp <= 0xd7a3) || (cp >= 0xf900 && cp <= 0xfaff) ||
                    (cp >= 0xfe30 && cp <= 0xfe4f) || (cp >= 0xff00 && cp <= 0xff60) ||
                    (cp >= 0xffe0 && cp <= 0xffe6);
  return wide ? 2 : 1;
}

// The converter the lab reads statements with, so that a text is shown as
// the lab reads it; one per thread, kept, because opening one takes a lock
// of the C library's that every thread of a server would queue on.
GbkConverter* ThreadConverter() {
  thread_local std::unique_ptr<GbkConverter> converter;
  if (converter == nullptr) converter = GbkConverter::Create();
  return converter.get();
}

}  // namespace

std::string GbkToUtf8(const std::string& gbk, bool escape_controls, size_t* columns) {
  GbkConverter* converter = nullptr;
  std::string out;
  size_t width = 0;
  for (size_t i = 0; i < gbk.size();) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    if (b < 0x80) {
      if (escape_controls && (b < 0x20 || b == 0x7f)) {
        AppendEscape(b, &out);
        width += 4;
      } else {
        out += static_cast<char>(b);
        width += 1;
      }
      ++i;
      continue;
    }
    // Two bytes, or one for the characters that take one (0x80 is the euro).
    const size_t length = i + 1 < gbk.size() && IsLeadByte(b) && IsTrailByte(gbk[i + 1]) ? 2 : 1;
    std::string character;
    size_t bad;
    if (converter == nullptr) converter = ThreadConverter();
    if (converter != nullptr &&
        converter->ToUtf8(std::string_view(gbk).substr(i, length), &character, &bad)) {
      out += character;
      width += ColumnsOf(character);
      i += length;
      continue;
    }
    AppendEscape(b, &out);
    width += 4;
    ++i;
  }
  if (columns != nullptr) *columns = width;
  return out;
}

bool Utf8ToGbk(const std::string& utf8, std::string* gbk) {
  GbkConverter* converter = ThreadConverter();
  size_t bad;
  return converter != nullptr && converter->ToGbk(utf8, gbk, &bad);
}

}  // namespace agenthost
