#ifndef DOVIN_QUERIES_RUN_QUERY_H_
#define DOVIN_QUERIES_RUN_QUERY_H_

#include <cstdint>

namespace dovin {

class DbConnection;
class RecordWriter;

// Runs sql on connection and packs its result set, or else the
// statement-failed reply, into writer; the result set is destroyed before
// this returns, the connection stays the caller's. 0 after the result set,
// -1 after the reply.
int32_t RunQuery(DbConnection* connection, const char* sql, RecordWriter* writer);

}  // namespace dovin

#endif  // DOVIN_QUERIES_RUN_QUERY_H_
