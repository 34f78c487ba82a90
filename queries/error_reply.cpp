#include "queries/error_reply.h"

#include <cstddef>
#include <initializer_list>

#include "host/db_connection.h"
#include "host/record_writer.h"
#include "queries/error_text.h"
#include "queries/system_error.h"

namespace dovin {
namespace {

// Enough of the joined text for the reply's cut, which looks one byte past
// what it keeps; built without the heap, so that it serves when that is
// exhausted.
struct JoinedText {
  char text[kErrorTextSize + 1] = {0};
  size_t used = 0;

  JoinedText(const char* head, const char* middle, const char* tail) {
    for (const char* part : {head, middle, tail}) {
      for (; part != nullptr && *part != '\0' && used < kErrorTextSize; ++part) {
        text[used++] = *part;
      }
    }
  }
};

}  // namespace

int32_t PackErrorReply(RecordWriter* writer, const char* error_text, const char* assertion,
                       int32_t code) {
  char text[kErrorTextSize] = {0};
  writer->Reset();
  writer->AddField("error_no", 'I', 255, 4);
  writer->AddField("error_info", 'S', 255, 4);
  writer->AddField("assert", 'S', 255, 4);

  // Read after the writer's calls, so an error that they leave counts too.
  const SystemError system = PendingSystemError();
  ComposeErrorText(system, error_text, text);

  writer->AddInteger(system.code != 0 ? system.code : code);
  writer->AddString(text);
  writer->AddString(assertion);
  return -1;
}

int32_t PackConnectionUnavailable(RecordWriter* writer, const char* data_source) {
  const JoinedText joined("系统忙(数据库连接[", data_source, "]无法获取)");
  return PackErrorReply(writer, joined.text, nullptr, -1);
}

int32_t PackStatementFailed(RecordWriter* writer, DbConnection* connection) {
  const JoinedText joined("执行SQL语句失败[", connection->LastErrorText(), "]");
  return PackErrorReply(writer, joined.text, nullptr, -1);
}

}  // namespace dovin
