#include "queries/run_query.h"

#include "host/db_connection.h"
#include "host/record_reader.h"
#include "queries/error_reply.h"
#include "queries/pack_result_set.h"

namespace dovin {

int32_t RunQueryAndRelease(DbConnection* connection, const char* sql, RecordWriter* writer) {
  RecordReader* result = connection->OpenQuery(sql);
  if (result == nullptr) {
    // The error text belongs to the connection: ask before giving it back.
    const int32_t failed = PackStatementFailed(writer, connection);
    connection->Release();
    return failed;
  }
  PackResultSet(result, writer);
  result->Destroy();
  connection->Release();
  return 0;
}

}  // namespace dovin
