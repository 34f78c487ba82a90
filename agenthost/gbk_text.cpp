/*
 * Converts text between GBK and UTF-8 through iconv. GbkToUtf8 goes character by character and
 * does not fail: a byte that fits no character comes out as an escape, and columns are counted on
 * the way. Utf8ToGbk converts the whole text or reports failure.
 */
#include "agenthost/gbk_text.h"

#include <iconv.h>

#include <cstdio>

namespace agenthost {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of input; false at the first byte that does not convert.
  bool Convert(const std::string& input, std::string* output) {
    // Puts the descriptor back into its initial state, so that nothing carries over from an
    // earlier call.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    size_t in_left = input.size();
    // Leaves ample room: a two-byte GBK character takes at most three bytes in UTF-8.
    std::string out(input.size() * 4 + 8, '\0');
    char* out_ptr = out.data();
    size_t out_left = out.size();
    if (iconv(cd_, &in, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) return false;
    out.resize(out.size() - out_left);
    *output = std::move(out);
    return true;
  }

 private:
  iconv_t cd_;
};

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
  // Two and three byte forms are decoded: E4 B8 AD gives 0x4E2D, which lies between 0x2e80 and
  // 0xa4cf and so takes two columns. Other lengths leave 0 and count as one column.
  uint32_t cp = 0;
  if (utf8.size() == 2) cp = ((b[0] & 0x1f) << 6) | (b[1] & 0x3f);
  if (utf8.size() == 3) cp = ((b[0] & 0x0f) << 12) | ((b[1] & 0x3f) << 6) | (b[2] & 0x3f);
  const bool wide = (cp >= 0x1100 && cp <= 0x115f) || (cp >= 0x2e80 && cp <= 0xa4cf) ||
                    (cp >= 0xac00 && cp <= 0xd7a3) || (cp >= 0xf900 && cp <= 0xfaff) ||
                    (cp >= 0xfe30 && cp <= 0xfe4f) || (cp >= 0xff00 && cp <= 0xff60) ||
                    (cp >= 0xffe0 && cp <= 0xffe6);
  return wide ? 2 : 1;
}

}  // namespace

std::string GbkToUtf8(const std::string& gbk, bool escape_controls, size_t* columns) {
  Converter converter("UTF-8", "GBK");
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
    std::string character;
    if (i + 1 < gbk.size() && IsLeadByte(b) && IsTrailByte(gbk[i + 1]) && converter.ok() &&
        converter.Convert(gbk.substr(i, 2), &character)) {
      out += character;
      width += ColumnsOf(character);
      i += 2;
      continue;
    }
    // Only this one byte is given up and the next is judged afresh, so in 81 0A the line end is
    // still handled as a line end.
    AppendEscape(b, &out);
    width += 4;
    ++i;
  }
  if (columns != nullptr) *columns = width;
  return out;
}

bool Utf8ToGbk(const std::string& utf8, std::string* gbk) {
  Converter converter("GBK", "UTF-8");
  // When this returns false, *gbk is left as it was.
  return converter.ok() && converter.Convert(utf8, gbk);
}

}  // namespace agenthost
