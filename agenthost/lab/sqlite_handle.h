#ifndef AGENTHOST_LAB_SQLITE_HANDLE_H_
#define AGENTHOST_LAB_SQLITE_HANDLE_H_

#include <sqlite3.h>

#include <string>

namespace agenthost {

// Opens *db on the file at path, creating the file when create, for use by
// one thread at a time and waiting a while for other writers. SQLite's
// result code; *db, if set, is the caller's to close also on failure.
int OpenSqliteHandle(const std::string& path, bool create, sqlite3** db);

}  // namespace agenthost

#endif  // AGENTHOST_LAB_SQLITE_HANDLE_H_
