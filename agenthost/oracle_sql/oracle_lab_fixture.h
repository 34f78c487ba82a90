#ifndef AGENTHOST_ORACLE_SQL_ORACLE_LAB_FIXTURE_H_
#define AGENTHOST_ORACLE_SQL_ORACLE_LAB_FIXTURE_H_

#include <sqlite3.h>

#include <ostream>
#include <string>
#include <vector>

namespace agenthost {

// A result read to its end: column names, and each value as its SQLite type
// and text ("I:12", "R:1.5", "T:ACTIVE", "NULL").
struct Rows {
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> values;

  // The values of the named column, without their types; a column that is
  // not there fails the test.
  std::vector<std::string> Column(const std::string& name) const;
  bool operator==(const Rows& other) const { return names == other.names && values == other.values; }
};

// For the messages of failed expectations.
void PrintTo(const Rows& rows, std::ostream* out);

// Rows as "a|b;c|d", values without their types.
std::string Flat(const Rows& rows);

// A scratch lab in memory: the bundled seed and dictionary on a handle with
// the Oracle functions, as the lab builds it.
class OracleLab {
 public:
  OracleLab();
  ~OracleLab();
  OracleLab(const OracleLab&) = delete;
  OracleLab& operator=(const OracleLab&) = delete;

  sqlite3* db() const { return db_; }
  // Runs an SQL file.
  void RunScript(const std::string& path);
  // Translates oracle_sql and runs it: false, with *error the Oracle error
  // text, when it fails.
  bool Run(const std::string& oracle_sql, Rows* rows, std::string* error);
  // The rows of oracle_sql; a failure fails the test.
  Rows Query(const std::string& oracle_sql);
  // The rows of an SQLite statement, with its parameters bound in order.
  Rows Native(const std::string& sqlite_sql, const std::vector<long long>& parameters = {});

 private:
  sqlite3* db_ = nullptr;
};

// The plug-in's statements beside the hand-written SQLite statements that
// answered them before the lab translated Oracle SQL: a table
// plugin_statement(oracle_text, sqlite_text).
extern const char kPluginStatements[];

// Reads a step's rows off a prepared statement; false, with *error, on failure.
bool ReadRows(sqlite3_stmt* stmt, Rows* rows, std::string* error);

}  // namespace agenthost

#endif  // AGENTHOST_ORACLE_SQL_ORACLE_LAB_FIXTURE_H_
