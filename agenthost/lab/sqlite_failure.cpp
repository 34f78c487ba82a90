#include "agenthost/lab/sqlite_failure.h"

#include <cstring>

namespace agenthost {

int SystemErrorOf(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
      // Only these are failures of a system call, so only then does SQLite's
      // record of the last system error belong to this failure.
      return db != nullptr ? sqlite3_system_errno(db) : 0;
    default:
      return 0;
  }
}

std::string DescribeFailure(sqlite3* db, int rc) {
  std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const int system_error = SystemErrorOf(db, rc);
  if (system_error != 0) {
    char buffer[256];
    text += std::string(" (") + strerror_r(system_error, buffer, sizeof buffer) + ")";
  }
  return text;
}

}  // namespace agenthost
