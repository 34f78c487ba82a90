#include "agenthost/lab/sqlite_handle.h"

namespace agenthost {

namespace {
// Long enough for a writer that holds the file for a while, such as a reset.
const int kBusyTimeoutMs = 10000;
}  // namespace

int OpenSqliteHandle(const std::string& path, bool create, sqlite3** db) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(path.c_str(), db, flags, nullptr);
  if (rc == SQLITE_OK) sqlite3_busy_timeout(*db, kBusyTimeoutMs);
  return rc;
}

}  // namespace agenthost
