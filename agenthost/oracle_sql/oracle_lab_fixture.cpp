/*
 * Runs Oracle statements against an SQLite database in memory and hands the rows back as tagged
 * text that tests can compare. Run translates, prepares and passes the statement to ReadRows;
 * Query wraps Run and turns a failure into a test failure. Native skips the translation, for text
 * that is already SQLite's.
 */
#include "agenthost/oracle_sql/oracle_lab_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "agenthost/oracle_sql/oracle_errors.h"
#include "agenthost/oracle_sql/oracle_functions.h"
#include "agenthost/oracle_sql/translator.h"

namespace agenthost {

// The header's extern declaration gives this const array external linkage; without it the name
// would be private to this file.
const char kPluginStatements[] = AGENTHOST_ORACLE_SQL_DIR "/plugin_statements.sql";

std::vector<std::string> Rows::Column(const std::string& name) const {
  std::vector<std::string> column;
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) {
    ADD_FAILURE() << "no column " << name;
    return column;
  }
  for (const auto& row : values) {
    // The name's position in names is also the value's position in each row.
    const std::string& value = row[found - names.begin()];
    // Drops the two-character tag, "I:12" to "12". NULL carries no tag, so cutting it would leave
    // "LL".
    column.push_back(value == "NULL" ? value : value.substr(2));
  }
  return column;
}

void PrintTo(const Rows& rows, std::ostream* out) {
  for (const std::string& name : rows.names) *out << name << " | ";
  for (const auto& row : rows.values) {
    *out << "\n   ";
    for (const std::string& value : row) *out << value << " | ";
  }
}

// The caller keeps ownership of stmt and finalizes it. Rows read before a failing step stay in
// *rows.
bool ReadRows(sqlite3_stmt* stmt, Rows* rows, std::string* error) {
  *rows = Rows();
  const int count = sqlite3_column_count(stmt);
  for (int i = 0; i < count; ++i) rows->names.push_back(sqlite3_column_name(stmt, i));
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < count; ++i) {
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
          row.push_back("I:" + std::to_string(sqlite3_column_int64(stmt, i)));
          break;
        case SQLITE_FLOAT: {
          char text[40];
          // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "R:0.3". A whole
          // value such as 2.0 gives "R:2", told from an integer by its tag alone.
          sqlite3_snprintf(sizeof text, text, "%.15g", sqlite3_column_double(stmt, i));
          row.push_back(std::string("R:") + text);
          break;
        }
        case SQLITE_NULL:
          row.push_back("NULL");
          break;
        default:
          row.push_back("T:" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
      }
    }
    rows->values.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) {
    *error = OracleErrorText(sqlite3_errmsg(sqlite3_db_handle(stmt)));
    return false;
  }
  return true;
}

OracleLab::OracleLab() {
  EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
  EXPECT_EQ(RegisterOracleFunctions(db_), SQLITE_OK);
  RunScript(AGENTHOST_LAB_DIR "/seed.sql");
  RunScript(AGENTHOST_LAB_DIR "/dictionary.sql");
}

// SQLite refuses to close a handle that still has open statements, so whoever prepares one through
// db() must finalize it before the lab goes.
OracleLab::~OracleLab() { sqlite3_close(db_); }

void OracleLab::RunScript(const std::string& name) {
  std::ifstream file(name);
  // A failed ASSERT returns from RunScript only; the constructor still goes on to its next script.
  ASSERT_TRUE(file) << "cannot read " << name;
  std::stringstream text;
  text << file.rdbuf();
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db_, text.str().c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << name << ": " << (error != nullptr ? error : "");
  sqlite3_free(error);
}

bool OracleLab::Run(const std::string& oracle_sql, Rows* rows, std::string* error) {
  Translation translation;
  if (!TranslateOracleSql(oracle_sql, &translation, error)) return false;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, translation.sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    *error = OracleErrorText(sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
    return false;
  }
  const bool read = ReadRows(stmt, rows, error);
  sqlite3_finalize(stmt);
  return read;
}

Rows OracleLab::Query(const std::string& oracle_sql) {
  Rows rows;
  std::string error;
  EXPECT_TRUE(Run(oracle_sql, &rows, &error)) << oracle_sql << "\n  " << error;
  return rows;
}

Rows OracleLab::Native(const std::string& sqlite_sql, const std::vector<long long>& parameters) {
  Rows rows;
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db_, sqlite_sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
      << sqlite_sql << "\n  " << sqlite3_errmsg(db_);
  for (size_t i = 0; i < parameters.size(); ++i) {
    // SQLite numbers parameters from 1, the vector from 0.
    sqlite3_bind_int64(stmt, static_cast<int>(i + 1), parameters[i]);
  }
  std::string error;
  // After a failed prepare stmt is null and reading is skipped, so the failure is reported once.
  EXPECT_TRUE(stmt == nullptr || ReadRows(stmt, &rows, &error)) << sqlite_sql << "\n  " << error;
  sqlite3_finalize(stmt);
  return rows;
}

// An integer 1 and a NULL, then a text a and a real 2.5, give "1|NULL;a|2.5".
std::string Flat(const Rows& rows) {
  std::string flat;
  for (size_t r = 0; r < rows.values.size(); ++r) {
    if (r > 0) flat += ";";
    for (size_t c = 0; c < rows.values[r].size(); ++c) {
      const std::string& value = rows.values[r][c];
      flat += (c > 0 ? "|" : "") + (value == "NULL" ? value : value.substr(2));
    }
  }
  return flat;
}

}  // namespace agenthost
