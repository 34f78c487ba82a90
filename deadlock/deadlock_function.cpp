#include "deadlock/deadlock_function.h"

#include "deadlock/deadlock_reporter.h"
#include "host/call_context.h"
#include "host/pack_service.h"
#include "host/record_reader.h"
#include "host/record_writer.h"
#include "queries/catalog_query.h"
#include "queries/host_handles.h"
#include "queries/monitor_queries.h"
#include "queries/pack_result_set.h"

namespace dovin {
namespace {

// The waiters read back from the temporary writer become the graph.
int32_t ReportDeadlocks(CallContext* context, RecordReader* request, RecordWriter* reply,
                        RecordReader* waiters) {
  DeadlockReporter reporter;
  while (!waiters->IsEof()) {
    // The waiter first: argument order would leave it to the compiler.
    const int32_t waiting = waiters->GetInteger("waiting_session");
    const int32_t holding = waiters->GetInteger("holding_session");
    reporter.AddEdge(waiting, holding);
    waiters->Next();
  }
  DeclareReportFields(reply);
  if (reporter.FindCycles() > 0) return reporter.Report(context, request, reply);
  return 0;
}

}  // namespace

int32_t mf_GetDLSession(CallContext* context, RecordReader* request, RecordWriter* reply) {
  const TemporaryWriterHandle scratch(context->PackService()->CreateWriter(2));
  if (!scratch) {
    // Nowhere to read the waiters into: say so rather than report no deadlock.
    PackResultSet(nullptr, reply);
    return -1;
  }
  scratch->Begin();
  const int32_t queried = RunCatalogQuery(context, request, scratch.get(), CatalogEntry::kWaiters);
  scratch->End();
  // Belongs to the writer: given back with it.
  RecordReader* packed = scratch->ToReader();

  if (queried != 0) {
    PackResultSet(packed, reply);  // the error reply that the query left there
    return -1;
  }
  return ReportDeadlocks(context, request, reply, packed);
}

}  // namespace dovin
