/*
 * Runs one statement on the data source the request names and turns a missing connection or a
 * failed execution into the matching error reply, leaving the success reply to the caller.
 */
#include "admin/execute_statement.h"

#include "host/call_context.h"
#include "host/db_connection.h"
#include "host/record_reader.h"
#include "queries/default_data_source.h"
#include "queries/error_reply.h"
#include "queries/host_handles.h"

namespace dovin {

int32_t ExecuteStatement(CallContext* context, RecordReader* request, RecordWriter* reply,
                         const char* sql) {
  const char* data_source = ResolveDataSource(request->GetString("data_source"));
  request->GetInteger("version");  // read for the request's sake; no variant here

  const ConnectionHandle connection(context->GetConnection(data_source));
  if (!connection) return PackConnectionUnavailable(reply, data_source);

  const int result = connection->Execute(sql);
  // Must be packed while connection is still held, because the error text is read from it.
  if (result != 0) PackStatementFailed(reply, connection.get());
  return result;
}

}  // namespace dovin
