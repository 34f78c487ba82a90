#include "agenthost/lab/lab_connection.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "agenthost/lab/errno_scope.h"
#include "agenthost/lab/lab_result_set.h"
#include "agenthost/lab/sqlite_failure.h"
#include "agenthost/lab/sqlite_handle.h"

namespace agenthost {

namespace {

// The number of an Oracle error that the lab raised in text, else 0.
int OracleErrorNumber(const char* text) {
  if (std::strncmp(text, "ORA-", 4) != 0) return 0;
  int number = 0;
  std::from_chars(text + 4, text + std::strlen(text), number);
  return number;
}

}  // namespace

LabConnection* LabConnection::Open(const std::string& path, const DialectMap* map) {
  ErrnoScope scope;
  std::unique_ptr<GbkConverter> gbk = GbkConverter::Create();
  if (gbk == nullptr) {
    scope.SystemFailed(errno);
    return nullptr;
  }
  sqlite3* db = nullptr;
  const int rc = OpenSqliteHandle(path, false, &db);
  if (rc != SQLITE_OK) {
    scope.SystemFailed(SystemErrorOf(db, rc));
    sqlite3_close(db);
    return nullptr;
  }
  return new LabConnection(db, map, std::move(gbk));
}

LabConnection::~LabConnection() { sqlite3_close(db_); }

int LabConnection::Execute(const char* sql) {
  ErrnoScope scope;
  sqlite3_stmt* stmt = nullptr;
  int result = Prepare(sql, &stmt);
  if (result == 0) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) result = FailWithSqlite(rc);
    sqlite3_finalize(stmt);
  }
  if (result != 0) scope.SystemFailed(system_error_);
  return result;
}

dovin::RecordReader* LabConnection::OpenQuery(const char* sql) {
  ErrnoScope scope;
  sqlite3_stmt* stmt = nullptr;
  if (Prepare(sql, &stmt) != 0) {
    scope.SystemFailed(system_error_);
    return nullptr;
  }
  std::unique_ptr<LabResultSet> result;
  std::string conversion_error;
  const int rc = LabResultSet::Read(stmt, gbk_.get(), &result, &conversion_error);
  if (rc != SQLITE_DONE) {
    if (conversion_error.empty()) {
      FailWithSqlite(rc);
    } else {
      Fail(SQLITE_ERROR, conversion_error);
    }
    scope.SystemFailed(system_error_);
  }
  sqlite3_finalize(stmt);
  return result.release();
}

void LabConnection::Release() {
  ErrnoScope scope;
  delete this;
}

const char* LabConnection::LastErrorText() { return error_text_.c_str(); }

int LabConnection::Prepare(const char* sql, sqlite3_stmt** stmt) {
  error_text_.clear();
  system_error_ = 0;
  if (sql == nullptr) return Fail(SQLITE_ERROR, "no statement text was given");
  std::string utf8;
  size_t bad;
  if (!gbk_->ToUtf8(sql, &utf8, &bad)) {
    return Fail(SQLITE_ERROR, "the statement text is not valid GBK at byte " + std::to_string(bad));
  }
  std::vector<int64_t> captures;
  const std::string* mapped = map_->Match(utf8, &captures);
  const std::string& text = mapped != nullptr ? *mapped : utf8;

  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), stmt, &tail);
  if (rc != SQLITE_OK) return FailWithSqlite(rc);
  if (*stmt == nullptr) return Fail(SQLITE_ERROR, "the statement text holds no statement");
  sqlite3_stmt* next = nullptr;
  rc = sqlite3_prepare_v2(db_, tail, static_cast<int>(text.c_str() + text.size() - tail), &next,
                          nullptr);
  int result = 0;
  if (rc != SQLITE_OK) {
    result = FailWithSqlite(rc);
  } else if (next != nullptr) {
    result = Fail(SQLITE_ERROR, "the statement text holds more than one statement");
  }
  for (size_t i = 0; result == 0 && i < captures.size(); ++i) {
    rc = sqlite3_bind_int64(*stmt, static_cast<int>(i + 1), captures[i]);
    if (rc != SQLITE_OK) result = FailWithSqlite(rc);
  }
  sqlite3_finalize(next);
  if (result != 0) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  return result;
}

int LabConnection::Fail(int code, const std::string& text) {
  error_text_ = gbk_->ToGbkLossy(text);
  return code;
}

int LabConnection::FailWithSqlite(int rc) {
  system_error_ = SystemErrorOf(db_, rc);
  const char* text = sqlite3_errmsg(db_);
  const int oracle_error = OracleErrorNumber(text);
  return Fail(oracle_error != 0 ? oracle_error : rc & 0xff, text);
}

}  // namespace agenthost
