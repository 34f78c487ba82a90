#include "agenthost/lab/sqlite_handle.h"

namespace agenthost {

int OpenSqliteHandle(const std::string& path, int busy_timeout_ms, sqlite3** db) {
  // Never SQLITE_OPEN_CREATE: a lab that is gone must be reported, not made
  // anew empty.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), db, flags, nullptr);
  if (rc == SQLITE_OK) sqlite3_busy_timeout(*db, busy_timeout_ms);
  return rc;
}

}  // namespace agenthost
