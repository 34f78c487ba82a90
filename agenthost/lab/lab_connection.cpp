#include "agenthost/lab/lab_connection.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>
#include <vector>

#include "agenthost/lab/errno_scope.h"
#include "agenthost/lab/lab_holder.h"
#include "agenthost/lab/lab_identity.h"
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

LabConnection* LabConnection::Open(const std::string& path, const DialectMap* map,
                                   const LabSettings& settings, std::string* why) {
  ErrnoScope scope;
  std::string reason;
  try {
    std::unique_ptr<GbkConverter> gbk = GbkConverter::Create();
    if (gbk == nullptr) {
      scope.SystemFailed(errno);
      reason = "no GBK conversion: " + std::string(std::strerror(errno));
    } else {
      std::unique_ptr<LabConnection> connection(
          new LabConnection(path, map, settings, std::move(gbk)));
      if (connection->Attach(&reason)) return connection.release();
      scope.SystemFailed(connection->system_error_);
    }
  } catch (const std::bad_alloc&) {
    scope.SystemFailed(ENOMEM);
    reason.clear();
  }
  if (why != nullptr) {
    try {
      *why = reason.empty() ? "out of memory" : reason;
    } catch (const std::bad_alloc&) {
    }
  }
  return nullptr;
}

LabConnection::~LabConnection() { sqlite3_close(db_); }

bool LabConnection::Attach(std::string* why) {
  int rc = OpenSqliteHandle(path_, settings_.busy_timeout_ms, &db_);
  if (rc == SQLITE_OK) rc = walls_.Install(db_);
  LabIdentity identity;
  if (rc == SQLITE_OK) rc = ReadLabIdentity(db_, &identity);
  if (rc != SQLITE_OK) {
    FailWithSqlite(rc);
    *why = "cannot open lab " + path_ + ": " +
           ((rc & 0xff) == SQLITE_BUSY ? DescribeSqliteFailure(rc) : DescribeFailure(db_, rc));
    return false;
  }
  if (!identity.current_seed) {
    *why = path_ + " is no longer a lab of this seed; agenthost lab-reset makes a fresh lab of it";
    return false;
  }
  return true;
}

int LabConnection::Execute(const char* sql) {
  ErrnoScope scope;
  int result;
  try {
    result = ExecuteUnguarded(sql);
  } catch (const std::bad_alloc&) {
    result = OutOfMemory();
  }
  if (result != 0) scope.SystemFailed(system_error_);
  return result;
}

int LabConnection::ExecuteUnguarded(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  int result = Prepare(sql, &stmt);
  if (result == 0) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) result = FailWithSqlite(rc);
    sqlite3_finalize(stmt);
  }
  return result;
}

dovin::RecordReader* LabConnection::OpenQuery(const char* sql) {
  ErrnoScope scope;
  dovin::RecordReader* result = nullptr;
  try {
    result = OpenQueryUnguarded(sql);
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  }
  if (result == nullptr) scope.SystemFailed(system_error_);
  return result;
}

dovin::RecordReader* LabConnection::OpenQueryUnguarded(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (Prepare(sql, &stmt) != 0) return nullptr;
  // The statement is finalized however Read ends, also when it throws.
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(stmt, sqlite3_finalize);
  std::unique_ptr<LabResultSet> result;
  std::string conversion_error;
  const int rc = LabResultSet::Read(stmt, gbk_.get(), &result, &conversion_error);
  if (rc != SQLITE_DONE) {
    if (conversion_error.empty()) {
      FailWithSqlite(rc);
    } else {
      Fail(SQLITE_ERROR, conversion_error);
    }
  }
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
  walls_.Start();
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
  // SQLite words a refusal of its authorizer in several ways, and some of
  // them as a plain error.
  if (!walls_.refusal().empty()) rc = SQLITE_AUTH;
  const std::string text = DescribeSqliteFailure(rc);
  const int oracle_error = OracleErrorNumber(text.c_str());
  return Fail(oracle_error != 0 ? oracle_error : rc & 0xff, text);
}

std::string LabConnection::DescribeSqliteFailure(int rc) const {
  const std::string text = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_BUSY: {
      const std::string holders = LabHolders(path_);
      return text + ": the lab was held for more than " +
             std::to_string(settings_.busy_timeout_ms) + " ms" +
             (holders.empty() ? "" : " by " + holders);
    }
    case SQLITE_INTERRUPT:
      return "the statement was stopped after the lab's time limit of " +
             std::to_string(walls_.time_limit_ms()) + " ms";
    case SQLITE_AUTH:
      return walls_.refusal().empty()
                 ? text
                 : "not authorized: " + walls_.refusal() + " would reach outside the lab";
    default:
      return text;
  }
}

int LabConnection::OutOfMemory() {
  system_error_ = ENOMEM;
  try {
    error_text_ = "out of memory";
  } catch (const std::bad_alloc&) {
    error_text_.clear();
  }
  return SQLITE_NOMEM;
}

}  // namespace agenthost
