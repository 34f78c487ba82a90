/*
 * Answers the monitoring calls by choosing which SQL to run and passing the same context, request
 * and reply on. The fixed queries go through RunCatalogQuery with a catalogue entry, and the top
 * SQL call chains three such runs into one reply with three data sets. The custom call obtains its
 * own connection and hands the request's statement to RunQuery.
 */
#include "queries/query_functions.h"

#include "host/call_context.h"
#include "host/record_reader.h"
#include "host/record_writer.h"
#include "queries/catalog_query.h"
#include "queries/default_data_source.h"
#include "queries/error_reply.h"
#include "queries/host_handles.h"
#include "queries/run_query.h"

namespace dovin {

int32_t mf_GetDatabase(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kDatabase);
}
int32_t mf_GetInstance(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kInstance);
}
int32_t mf_GetConnectionInfo(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kConnectionCounts);
}
// One of four functions whose SQL depends on the variant: a request version from 1 to 9 selects
// the legacy text. The others are mf_GetDataFile, mf_GetLockObject and mf_GetCpuRatio.
int32_t mf_GetTablespaceInfo(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kTablespaces);
}
int32_t mf_GetDataFile(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kDataFiles);
}
int32_t mf_GetBufferHit(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kBufferHit);
}
int32_t mf_GetDDHit(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kDictionaryHit);
}
int32_t mf_GetLibHit(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kLibraryHit);
}
int32_t mf_GetSGAInfo(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kSga);
}
int32_t mf_GetSegmentInfo(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kRollbackSegment);
}
int32_t mf_GetSession(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kSessions);
}
int32_t mf_GetLockDetail(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kLockDetail);
}
// Counts v$lock rows grouped by type; the columns of single locks come from mf_GetLockDetail.
int32_t mf_GetLockInfo(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kLockCounts);
}
int32_t mf_GetLockObject(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kLockedObjects);
}
int32_t mf_GetCpuRatio(CallContext* context, RecordReader* request, RecordWriter* reply) {
  return RunCatalogQuery(context, request, reply, CatalogEntry::kCpuRatio);
}

int32_t mf_GetTopSqlInfo(CallContext* context, RecordReader* request, RecordWriter* reply) {
  // The first data set is named in place, the next two are added. Naming comes before the run
  // because the run declares its fields in the current data set.
  reply->SetDatasetName("SHARABLE_MEMORY");
  int32_t result = RunCatalogQuery(context, request, reply, CatalogEntry::kTopSharableMemory);
  // Stops at once: the failed run has left its error in the reply, and a further NewDataset would
  // add to it.
  if (result != 0) return result;
  reply->NewDataset("PHYSICAL_READ", 0);
  result = RunCatalogQuery(context, request, reply, CatalogEntry::kTopDiskReads);
  if (result != 0) return result;
  reply->NewDataset("LOGIC_READ", 0);
  return RunCatalogQuery(context, request, reply, CatalogEntry::kTopBufferGets);
}

int32_t mf_GetInfoCust(CallContext* context, RecordReader* request, RecordWriter* reply) {
  // The resolved name is kept because it serves twice, for the connection and for the error reply.
  const char* data_source = ResolveDataSource(request->GetString("data_source"));
  // Held in a handle so that the connection is released on return, after RunQuery has finished
  // with it.
  const ConnectionHandle connection(context->GetConnection(data_source));
  if (!connection) return PackConnectionUnavailable(reply, data_source);
  // The client's own SQL goes to the database exactly as it came.
  return RunQuery(connection.get(), request->GetString("sql"), reply);
}

}  // namespace dovin
