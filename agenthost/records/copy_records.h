#ifndef AGENTHOST_RECORDS_COPY_RECORDS_H_
#define AGENTHOST_RECORDS_COPY_RECORDS_H_

#include "host/record_reader.h"
#include "host/record_writer.h"

namespace agenthost {

// Copies the fields and the rows from the current one on of reader into the
// writer's current data set: raw fields as bytes, every other as its text.
void CopyRecords(dovin::RecordReader* reader, dovin::RecordWriter* writer);

}  // namespace agenthost

#endif  // AGENTHOST_RECORDS_COPY_RECORDS_H_
