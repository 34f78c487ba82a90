/*
 * Resolves the data source, opens a connection on it and sends the entry's text, holding the
 * connection in a handle that gives it back on either exit.
 */
#include "queries/catalog_query.h"

#include "host/call_context.h"
#include "host/record_reader.h"
#include "queries/default_data_source.h"
#include "queries/error_reply.h"
#include "queries/host_handles.h"
#include "queries/monitor_queries.h"
#include "queries/run_query.h"

namespace dovin {

int32_t RunCatalogQuery(CallContext* context, RecordReader* request, RecordWriter* writer,
                        CatalogEntry entry) {
  const char* requested = request->GetString("data_source");
  const int variant = MonitorQueryVariant(request->GetInteger("version"));
  const char* data_source = ResolveDataSource(requested);
  const ConnectionHandle connection(context->GetConnection(data_source));
  // The reply names the resolved source, so a request naming none reports the default.
  if (!connection) return PackConnectionUnavailable(writer, data_source);
  return RunQuery(connection.get(), MonitorQueryText(entry, variant), writer);
}

}  // namespace dovin
