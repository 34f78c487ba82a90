/*
 * Converts test texts between UTF-8 and GBK by way of UTF-16, the form that the Windows conversion
 * calls share. Each step first asks for the needed length, then converts into a string of that
 * size, and throws when the text cannot be carried over exactly.
 */
#include "testing/gbk.h"

#include <windows.h>

#include <stdexcept>

namespace dovin::testing {
namespace {

constexpr UINT kGbk = 936;

std::wstring Wide(const std::string& text, UINT code_page) {
  // The API returns 0 for a zero length, which would look like a failed conversion below.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // A null buffer of size 0 only measures. MB_ERR_INVALID_CHARS makes malformed bytes fail here
  // instead of being replaced or dropped.
  const int length = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size,
                                         nullptr, 0);
  if (length == 0) throw std::runtime_error("not convertible");
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(const std::wstring& wide, UINT code_page) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  BOOL lost = FALSE;
  // The UTF-8 code page takes no default-character check.
  BOOL* check = code_page == CP_UTF8 ? nullptr : &lost;
  const int length =
      WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, check);
  // A character that GBK lacks would be replaced by the default character; the lost flag turns
  // that into an error, so no altered expectation gets through.
  if (length == 0 || lost) throw std::runtime_error("not convertible");
  std::string text(length, '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace

std::string Gbk(const std::string& utf8) { return Narrow(Wide(utf8, CP_UTF8), kGbk); }

std::string Utf8(const std::string& gbk) { return Narrow(Wide(gbk, kGbk), CP_UTF8); }

}  // namespace dovin::testing
