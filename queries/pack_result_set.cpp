/*
 * Turns a reader's columns and remaining rows into calls on a writer: declarations first, then one
 * value per column in the same column order, so values match their fields by position alone. A
 * missing reader instead yields a three-field reply with one row, error number 115.
 */
#include "queries/pack_result_set.h"

#include "host/record_reader.h"
#include "host/record_writer.h"
#include "queries/text_helpers.h"

namespace dovin {
namespace {

void PackEmptyReaderReply(RecordWriter* writer) {
  // Starts as an empty string, so the appended text becomes the whole path.
  char path[501] = {0};
  AppendText(path, "->PackResultSet()");
  writer->AddField("error_pathinfo", 'S', 255, 4);
  writer->AddField("error_no", 'S', 255, 4);
  writer->AddField("error_info", 'S', 255, 4);
  writer->AddString(path);
  writer->AddInteger(115);
  writer->AddString("打包结果集为空");
}

}  // namespace

int32_t PackResultSet(RecordReader* reader, RecordWriter* writer) {
  if (writer == nullptr) return 0;
  if (reader == nullptr) {
    PackEmptyReaderReply(writer);
    return 0;
  }
  const int count = reader->ColumnCount();
  for (int i = 0; i < count; ++i) {
    // Read in this order whatever order the compiler gives the arguments.
    const char* name = reader->ColumnName(i);
    const char type = reader->ColumnType(i);
    const int width = reader->ColumnWidth(i);
    const int scale = reader->ColumnScale(i);
    writer->AddField(name, type, width, scale);
  }
  // Needed because the loop below reads a row before it tests for the end.
  if (reader->IsEof()) return 0;
  do {
    for (int i = 0; i < count; ++i) {
      if (reader->ColumnType(i) == 'R') {
        int length = 0;
        const void* data = reader->RawAt(i, &length);
        writer->AddRaw(data, length);
      } else {
        writer->AddString(reader->StringAt(i));
      }
    }
    reader->Next();
  } while (!reader->IsEof());
  return 0;
}

}  // namespace dovin
