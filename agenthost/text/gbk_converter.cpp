/*
 * Converts text with two iconv descriptors, one for each direction, opened together by Create and
 * closed by the destructor. The public conversions all go through Convert, which pushes the input
 * through a fixed buffer and either stops at a byte it cannot convert or puts '?' for it.
 */
#include "agenthost/text/gbk_converter.h"

#include <cerrno>

namespace agenthost {

namespace {
const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);
// Code page 936 as the system names it; it has the euro sign at 0x80 both
// ways, as the plug-in's compiler writes it.
const char kCodePage[] = "CP936";
}  // namespace

std::unique_ptr<GbkConverter> GbkConverter::Create() {
  iconv_t to_utf8 = iconv_open("UTF-8", kCodePage);
  if (to_utf8 == kNoConversion) return nullptr;
  iconv_t to_gbk = iconv_open(kCodePage, "UTF-8");
  if (to_gbk == kNoConversion) {
    // iconv_close may change errno, which the caller of Create reads for the reason.
    const int reason = errno;
    iconv_close(to_utf8);
    errno = reason;
    return nullptr;
  }
  return std::unique_ptr<GbkConverter>(new GbkConverter(to_utf8, to_gbk));
}

GbkConverter::~GbkConverter() {
  iconv_close(to_utf8_);
  iconv_close(to_gbk_);
}

bool GbkConverter::ToUtf8(std::string_view gbk, std::string* utf8, size_t* bad_offset) {
  return Convert(to_utf8_, gbk, false, utf8, bad_offset);
}

bool GbkConverter::ToGbk(std::string_view utf8, std::string* gbk, size_t* bad_offset) {
  return Convert(to_gbk_, utf8, false, gbk, bad_offset);
}

std::string GbkConverter::ToGbkLossy(std::string_view utf8) {
  std::string gbk;
  size_t unused;
  Convert(to_gbk_, utf8, true, &gbk, &unused);
  return gbk;
}

bool GbkConverter::Convert(iconv_t cd, std::string_view in, bool lossy, std::string* out,
                           size_t* bad_offset) {
  out->clear();
  // Returns the descriptor to its initial state, since an earlier call may have stopped in the
  // middle of a text.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* next = const_cast<char*>(in.data());
  size_t left = in.size();
  char buffer[1024];
  while (left > 0) {
    char* put = buffer;
    size_t room = sizeof buffer;
    const size_t done = iconv(cd, &next, &left, &put, &room);
    // Appended before the result is looked at: what came before a bad byte is already converted,
    // so out holds that part even when false is returned.
    out->append(buffer, put - buffer);
    // E2BIG only means that the buffer is full; next and left have moved on, and the next round
    // continues from there.
    if (done != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: the byte at next has no conversion.
    if (!lossy) {
      *bad_offset = next - in.data();
      return false;
    }
    out->push_back('?');
    ++next;
    --left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

}  // namespace agenthost
