/*
 * Converts test texts between UTF-8 and GBK with iconv, throwing when the input is malformed or
 * has no counterpart.
 */
#include "testing/gbk.h"

#include <iconv.h>

#include <stdexcept>

namespace dovin::testing {
namespace {

std::string Convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  // Four bytes per input byte leaves room in both directions, since a two-byte GBK character takes
  // three bytes in UTF-8.
  std::string out(text.size() * 4 + 4, '\0');
  char* in_ptr = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* out_ptr = out.data();
  size_t out_left = out.size();
  const size_t result = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  // Closed before the result is checked, so the throw does not leak the descriptor.
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) throw std::runtime_error("not convertible");
  // iconv lowers out_left by what it wrote: a three-byte character gets 16 bytes, writes 2 and
  // leaves 14, so the text is cut to 2.
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

std::string Gbk(const std::string& utf8) { return Convert(utf8, "GBK", "UTF-8"); }

std::string Utf8(const std::string& gbk) { return Convert(gbk, "UTF-8", "GBK"); }

}  // namespace dovin::testing
