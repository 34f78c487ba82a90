#ifndef AGENTHOST_ORACLE_SQL_TRANSLATOR_H_
#define AGENTHOST_ORACLE_SQL_TRANSLATOR_H_

#include <string>
#include <string_view>

namespace agenthost {

// Translates one Oracle statement into the SQLite statement that answers it
// over the lab's dictionary, on a connection that has the functions of
// oracle_functions.h. Statements that are SQLite's own (PRAGMA, ATTACH,
// VACUUM, ...) come back as they are, for the lab's walls to judge. False,
// with *error an Oracle error text ("ORA-00933: ..."), for what the lab does
// not know; the construct is named.
struct Translation {
  std::string sql;
  // The lab's own machinery doing an Oracle command (ALTER SYSTEM KILL
  // SESSION): it writes where a client's own statements may not.
  bool instance_command = false;
};
bool TranslateOracleSql(std::string_view oracle_sql, Translation* translation, std::string* error);

}  // namespace agenthost

#endif  // AGENTHOST_ORACLE_SQL_TRANSLATOR_H_
