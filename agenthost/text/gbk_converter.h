#ifndef AGENTHOST_TEXT_GBK_CONVERTER_H_
#define AGENTHOST_TEXT_GBK_CONVERTER_H_

#include <iconv.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace agenthost {

// Converts between the GBK of the plug-in (code page 936, "€" as 0x80) and
// UTF-8, the same code page both ways. Used by one thread at a time.
class GbkConverter {
 public:
  // nullptr when the system offers no such conversion; errno then says why.
  static std::unique_ptr<GbkConverter> Create();
  ~GbkConverter();
  GbkConverter(const GbkConverter&) = delete;
  GbkConverter& operator=(const GbkConverter&) = delete;

  // False, with *bad_offset the position of the first byte that cannot be
  // converted, when text is not valid in its encoding or has no form in the
  // other one.
  bool ToUtf8(std::string_view gbk, std::string* utf8, size_t* bad_offset);
  bool ToGbk(std::string_view utf8, std::string* gbk, size_t* bad_offset);
  // For texts that must get through whatever they hold, such as error
  // texts: each byte that cannot be converted becomes '?'.
  std::string ToGbkLossy(std::string_view utf8);

 private:
  GbkConverter(iconv_t to_utf8, iconv_t to_gbk) : to_utf8_(to_utf8), to_gbk_(to_gbk) {}
  static bool Convert(iconv_t cd, std::string_view in, bool lossy, std::string* out,
                      size_t* bad_offset);

  iconv_t to_utf8_;
  iconv_t to_gbk_;
};

}  // namespace agenthost

#endif  // AGENTHOST_TEXT_GBK_CONVERTER_H_
