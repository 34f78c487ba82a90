#ifndef DOVIN_DEADLOCK_DEADLOCK_REPORTER_H_
#define DOVIN_DEADLOCK_DEADLOCK_REPORTER_H_

#include <cstdint>

#include "deadlock/cycle_finder.h"

namespace dovin {

class CallContext;
class RecordReader;
class RecordWriter;

// Declares the eleven fields of the rows that Report packs.
void DeclareReportFields(RecordWriter* response);

// A cycle finder that reports the sessions of its recorded cycles.
class DeadlockReporter : public virtual CycleFinder {
 public:
  // One row per member of each recorded cycle, from the member's session
  // detail query on the request's data source. 0 when every member was
  // packed, -1 after an error reply.
  virtual int32_t Report(CallContext* context, RecordReader* request, RecordWriter* response);
};

}  // namespace dovin

#endif  // DOVIN_DEADLOCK_DEADLOCK_REPORTER_H_
