#include "deadlock/deadlock_function.h"

#include <cstdlib>

#include "deadlock/deadlock_reporter.h"
#include "host/call_context.h"
#include "host/pack_service.h"
#include "host/record_reader.h"
#include "host/record_writer.h"
#include "queries/catalog_query.h"
#include "queries/monitor_queries.h"
#include "queries/pack_result_set.h"

namespace dovin {
namespace {

// The waiters read back from the temporary writer become the graph.
int32_t ReportDeadlocks(CallContext* context, RecordReader* request, RecordWriter* reply,
                        RecordReader* waiters) {
  DeadlockReporter reporter;
  while (!waiters->IsEof()) {
    reporter.AddEdge(waiters->GetInteger("waiting_session"),
                     waiters->GetInteger("holding_session"));
    waiters->Next();
  }
  DeclareReportFields(reply);
  if (reporter.FindCycles() > 0) return reporter.Report(context, request, reply);
  return 0;
}

}  // namespace

int32_t mf_GetDLSession(CallContext* context, RecordReader* request, RecordWriter* reply) {
  RecordWriter* scratch = context->PackService()->CreateWriter(2);
  if (scratch == nullptr) {
    // Nowhere to read the waiters into: say so rather than report no deadlock.
    PackResultSet(nullptr, reply);
    return -1;
  }
  scratch->Begin();
  const int32_t queried = RunCatalogQuery(context, request, scratch, kWaitersQuery);
  scratch->End();
  // Belongs to the writer: given back with it.
  RecordReader* packed = scratch->ToReader();

  int32_t result = -1;
  if (queried != 0) {
    PackResultSet(packed, reply);  // the error reply that the query left there
  } else {
    result = ReportDeadlocks(context, request, reply, packed);
  }
  std::free(scratch->Buffer());
  scratch->Release();
  return result;
}

}  // namespace dovin
