#ifndef DOVIN_QUERIES_RUN_QUERY_H_
#define DOVIN_QUERIES_RUN_QUERY_H_

#include <cstdint>

namespace dovin {

class DbConnection;
class RecordWriter;

// Runs sql on connection and packs its result set, or else the
// statement-failed reply, into writer; gives the result set and then the
// connection back either way. 0 after the result set, -1 after the reply.
int32_t RunQueryAndRelease(DbConnection* connection, const char* sql, RecordWriter* writer);

}  // namespace dovin

#endif  // DOVIN_QUERIES_RUN_QUERY_H_
