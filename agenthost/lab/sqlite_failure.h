#ifndef AGENTHOST_LAB_SQLITE_FAILURE_H_
#define AGENTHOST_LAB_SQLITE_FAILURE_H_

#include <sqlite3.h>

#include <string>

namespace agenthost {

// The operating system's error code behind SQLite's result rc on db, or 0
// when rc is no failure of the system (a syntax error, a constraint, ...).
int SystemErrorOf(sqlite3* db, int rc);

// SQLite's text for the last failure on db, followed by the system's text
// when the system is why it failed.
std::string DescribeFailure(sqlite3* db, int rc);

}  // namespace agenthost

#endif  // AGENTHOST_LAB_SQLITE_FAILURE_H_
