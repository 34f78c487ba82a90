#ifndef DOVIN_ADMIN_EXECUTE_STATEMENT_H_
#define DOVIN_ADMIN_EXECUTE_STATEMENT_H_

#include <cstdint>

namespace dovin {

class CallContext;
class RecordReader;
class RecordWriter;

// Runs sql, a statement that returns no rows, on the request's data source.
// 0 with the reply untouched; -1 after the connection-unavailable reply; the
// failing Execute's result after the statement-failed reply.
int32_t ExecuteStatement(CallContext* context, RecordReader* request, RecordWriter* reply,
                         const char* sql);

}  // namespace dovin

#endif  // DOVIN_ADMIN_EXECUTE_STATEMENT_H_
