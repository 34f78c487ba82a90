#include "agenthost/workload/lab_writer.h"

#include <memory>

#include "agenthost/lab/sqlite_handle.h"

namespace agenthost {

std::unique_ptr<LabWriter> LabWriter::Open(const std::string& path, int busy_timeout_ms,
                                           std::string* error) {
  sqlite3* db = nullptr;
  const int rc = OpenSqliteHandle(path, busy_timeout_ms, &db);
  if (rc != SQLITE_OK || sqlite3_db_readonly(db, "main") == 1) {
    *error = "cannot open the lab " + path + " for writing: " +
             (rc != SQLITE_OK ? sqlite3_errstr(rc) : "the file is read-only");
    sqlite3_close(db);
    return nullptr;
  }
  return std::unique_ptr<LabWriter>(new LabWriter(db));
}

LabWriter::~LabWriter() { sqlite3_close(db_); }

sqlite3_stmt* LabWriter::Prepare(const std::string& sql, const std::vector<SqlValue>& values) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
      SQLITE_OK) {
    error_ = std::string(sqlite3_errmsg(db_)) + " in: " + sql;
    sqlite3_finalize(statement);
    return nullptr;
  }
  for (size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    std::visit(
        [statement, index](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, int64_t>) {
            sqlite3_bind_int64(statement, index, value);
          } else if constexpr (std::is_same_v<T, double>) {
            sqlite3_bind_double(statement, index, value);
          } else if constexpr (std::is_same_v<T, std::string>) {
            sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
          } else {
            sqlite3_bind_null(statement, index);
          }
        },
        values[i]);
  }
  ++statements_;
  return statement;
}

bool LabWriter::Execute(const std::string& sql, const std::vector<SqlValue>& values) {
  return Query(sql, values, [](const std::vector<const char*>&) {});
}

bool LabWriter::Query(const std::string& sql, const std::vector<SqlValue>& values,
                      const std::function<void(const std::vector<const char*>&)>& row) {
  sqlite3_stmt* statement = Prepare(sql, values);
  if (statement == nullptr) return false;
  int rc;
  std::vector<const char*> columns(sqlite3_column_count(statement));
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    for (size_t i = 0; i < columns.size(); ++i) {
      columns[i] = reinterpret_cast<const char*>(sqlite3_column_text(statement, static_cast<int>(i)));
    }
    row(columns);
  }
  if (rc != SQLITE_DONE) error_ = std::string(sqlite3_errmsg(db_)) + " in: " + sql;
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE;
}

bool LabWriter::InTransaction(const std::function<bool()>& change, std::string* error) {
  // IMMEDIATE: the write lock is taken at the start or not at all, so a
  // transaction never fails half-way for a lock another writer holds.
  if (!Execute("BEGIN IMMEDIATE")) {
    *error = error_;
    return false;
  }
  if (change() && Execute("COMMIT")) return true;
  *error = error_;
  Execute("ROLLBACK");
  return false;
}

}  // namespace agenthost
