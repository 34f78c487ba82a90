#ifndef DOVIN_QUERIES_ERROR_REPLY_H_
#define DOVIN_QUERIES_ERROR_REPLY_H_

#include <cstdint>

namespace dovin {

class DbConnection;
class RecordWriter;

// The general error reply: Reset, then "error_no" 'I', "error_info" 'S',
// "assert" 'S' and one row. A pending operating-system error takes the place
// of code and its message text stands ahead of error_text; the whole is cut
// to 255 bytes. Always -1.
int32_t PackErrorReply(RecordWriter* writer, const char* error_text, const char* assertion,
                       int32_t code);

// The general error reply naming the data source that gave no connection.
int32_t PackConnectionUnavailable(RecordWriter* writer, const char* data_source);

// The general error reply carrying connection's last error text; asks for it
// at once, so call it before the connection is given back.
int32_t PackStatementFailed(RecordWriter* writer, DbConnection* connection);

}  // namespace dovin

#endif  // DOVIN_QUERIES_ERROR_REPLY_H_
