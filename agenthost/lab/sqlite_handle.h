#ifndef AGENTHOST_LAB_SQLITE_HANDLE_H_
#define AGENTHOST_LAB_SQLITE_HANDLE_H_

#include <sqlite3.h>

#include <string>

namespace agenthost {

// Opens *db on the existing file at path, for use by one thread at a time,
// waiting up to busy_timeout_ms for other connections, the write-ahead
// log kept beside it, emptied, after the close. Read-only when the user may not
// write the file. SQLite's result code; *db, if set, is the
// caller's to close also on failure.
int OpenSqliteHandle(const std::string& path, int busy_timeout_ms, sqlite3** db);

}  // namespace agenthost

#endif  // AGENTHOST_LAB_SQLITE_HANDLE_H_
