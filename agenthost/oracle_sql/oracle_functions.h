#ifndef AGENTHOST_ORACLE_SQL_ORACLE_FUNCTIONS_H_
#define AGENTHOST_ORACLE_SQL_ORACLE_FUNCTIONS_H_

#include <sqlite3.h>

namespace agenthost {

// Registers on db the Oracle functions that translated statements call
// (NVL, DECODE, TO_CHAR, TO_DATE, SUBSTR, REGEXP_LIKE, MEDIAN, ...) and
// turns off SQLite's reading of "x" as a text, which Oracle reads as a name
// only. SQLITE_OK, or SQLite's code of the failure.
int RegisterOracleFunctions(sqlite3* db);

}  // namespace agenthost

#endif  // AGENTHOST_ORACLE_SQL_ORACLE_FUNCTIONS_H_
