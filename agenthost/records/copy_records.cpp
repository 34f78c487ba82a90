/*
 * Declares the reader's columns on the writer before any value, then copies row by row until the
 * reader stands at its end.
 */
#include "agenthost/records/copy_records.h"

namespace agenthost {

void CopyRecords(dovin::RecordReader* reader, dovin::RecordWriter* writer) {
  const int count = reader->ColumnCount();
  for (int i = 0; i < count; ++i) {
    writer->AddField(reader->ColumnName(i), reader->ColumnType(i), reader->ColumnWidth(i),
                     reader->ColumnScale(i));
  }
  if (count <= 0) return;
  for (; !reader->IsEof(); reader->Next()) {
    for (int i = 0; i < count; ++i) {
      if (reader->ColumnType(i) == 'R') {
        int length = 0;
        const void* data = reader->RawAt(i, &length);
        writer->AddRaw(data, length);
      } else {
        // A null text is passed on as null, which PackedWriter stores as no text rather than as an
        // empty one.
        writer->AddString(reader->StringAt(i));
      }
    }
  }
}

}  // namespace agenthost
