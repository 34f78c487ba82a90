#include "agenthost/lab/sqlite_handle.h"

namespace agenthost {

int OpenSqliteHandle(const std::string& path, int busy_timeout_ms, sqlite3** db) {
  // Never SQLITE_OPEN_CREATE: a lab that is gone must be reported, not made
  // anew empty.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), db, flags, nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_busy_timeout(*db, busy_timeout_ms);
  // The log and its index stay when the last connection closes, so that a
  // user who may only read finds the index that reading needs; with a size
  // limit the log is emptied then, so no old frame waits in it, and a large
  // write leaves no large log behind.
  int persist = 1;
  sqlite3_file_control(*db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  return sqlite3_exec(*db, "PRAGMA journal_size_limit=4194304", nullptr, nullptr, nullptr);
}

}  // namespace agenthost
