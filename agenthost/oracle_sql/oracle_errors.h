#ifndef AGENTHOST_ORACLE_SQL_ORACLE_ERRORS_H_
#define AGENTHOST_ORACLE_SQL_ORACLE_ERRORS_H_

#include <string>
#include <string_view>

namespace agenthost {

// SQLite's error message on a translated statement as the Oracle error a
// user of Oracle reads ("no such table: x" is "ORA-00942: table or view does
// not exist"); a message Oracle has no word for comes back as it is.
std::string OracleErrorText(std::string_view sqlite_message);

}  // namespace agenthost

#endif  // AGENTHOST_ORACLE_SQL_ORACLE_ERRORS_H_
