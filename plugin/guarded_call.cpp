/*
 * Turns the exception in flight into text in a fixed buffer and packs such text as a reply with
 * result -1.
 */
#include "plugin/guarded_call.h"

#include <cstring>
#include <exception>
#include <new>

#include "queries/error_reply.h"
#include "queries/text_helpers.h"

namespace dovin {

void DescribeCurrentException(char (&text)[kFailureTextSize]) noexcept {
  text[0] = '\0';
  try {
    // Rethrown so that the handlers below can tell its type.
    throw;
  } catch (const std::bad_alloc&) {
    AppendText(text, "内存不足");
  } catch (const std::exception& e) {
    // In GBK this prefix takes 9 bytes; with up to 240 of what(), the bracket and the NUL, 251 of
    // 256 are used.
    AppendText(text, "内部错误[");
    // Leaves room for the closing bracket.
    CopyBounded(text + std::strlen(text), e.what(), kFailureTextSize - 16);
    AppendText(text, "]");
  } catch (...) {
    AppendText(text, "内部错误");
  }
}

int32_t PackFailedCall(RecordWriter* reply, const char* failure) {
  return PackErrorReply(reply, failure, nullptr, -1);
}

}  // namespace dovin
