/*
 * Turns one statement into one reply: a null handle from OpenQuery leads to the statement-failed
 * reply, otherwise the handle lends its result set to PackResultSet.
 */
#include "queries/run_query.h"

#include "host/db_connection.h"
#include "queries/error_reply.h"
#include "queries/host_handles.h"
#include "queries/pack_result_set.h"

namespace dovin {

int32_t RunQuery(DbConnection* connection, const char* sql, RecordWriter* writer) {
  const ResultSetHandle result(connection->OpenQuery(sql));
  if (!result) return PackStatementFailed(writer, connection);
  PackResultSet(result.get(), writer);
  return 0;
}

}  // namespace dovin
