/*
 * Runs Oracle statements on one SQLite handle. Execute and OpenQuery both go through Prepare,
 * which turns GBK into UTF-8, translates it, starts the walls and compiles; BeginWrite, the run
 * itself and EndWrite follow. A failure is recorded where it is found as text and code, and the
 * code travels up, with 0 meaning success. The outer calls turn bad_alloc into a recorded failure
 * and pass system_error_ to errno when they fail.
 */
#include "agenthost/lab/lab_connection.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>
#include <vector>

#include "agenthost/boundary/errno_guard.h"
#include "agenthost/lab/lab_holder.h"
#include "agenthost/lab/lab_identity.h"
#include "agenthost/lab/lab_result_set.h"
#include "agenthost/lab/sqlite_failure.h"
#include "agenthost/lab/sqlite_handle.h"
#include "agenthost/oracle_sql/oracle_errors.h"
#include "agenthost/oracle_sql/oracle_functions.h"
#include "agenthost/oracle_sql/translator.h"

namespace agenthost {

namespace {

// The number of an Oracle error that the lab raised in text, else 0.
int OracleErrorNumber(const char* text) {
  if (std::strncmp(text, "ORA-", 4) != 0) return 0;
  int number = 0;
  // Parsing stops at the first character that is no digit, so "ORA-00030: ..." gives 30; without
  // digits number stays 0.
  std::from_chars(text + 4, text + std::strlen(text), number);
  return number;
}

// Whether sql, after blanks, empty statements and comments, begins with VACUUM, which cannot
// run inside a transaction and says so only when it runs.
bool IsVacuum(const char* sql) {
  const char* c = sql;
  for (;;) {
    while (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r' || *c == '\f' || *c == ';') ++c;
    if (c[0] == '-' && c[1] == '-') {
      while (*c != '\0' && *c != '\n') ++c;
    } else if (c[0] == '/' && c[1] == '*') {
      const char* end = std::strstr(c + 2, "*/");
      c = end != nullptr ? end + 2 : c + std::strlen(c);
    } else {
      break;
    }
  }
  // The character after the word is checked so that a name such as vacuum_log does not count. It
  // is read only once six characters have matched, so it is at most the terminating null.
  return sqlite3_strnicmp(c, "vacuum", 6) == 0 &&
         !(std::isalnum(static_cast<unsigned char>(c[6])) || c[6] == '_');
}

}  // namespace

LabConnection* LabConnection::Open(const std::string& path,
                                   const LabSettings& settings, Runner runner,
                                   std::string* why) {
  // Declared first so that it is destroyed last, after the locals whose cleanup may change errno.
  ErrnoGuard scope;
  std::string reason;
  try {
    std::unique_ptr<GbkConverter> gbk = GbkConverter::Create();
    if (gbk == nullptr) {
      scope.SystemFailed(errno);
      reason = "no GBK conversion: " + std::string(std::strerror(errno));
    } else {
      std::unique_ptr<LabConnection> connection(
          new LabConnection(path, settings, runner, std::move(gbk)));
      // On success the caller takes over the connection. On failure system_error_ is read before
      // the unique_ptr destroys the connection and closes its handle.
      if (connection->OpenAndCheck(&reason)) return connection.release();
      scope.SystemFailed(connection->system_error_);
    }
  } catch (const std::bad_alloc&) {
    scope.SystemFailed(ENOMEM);
    // An empty reason is what the code below words as "out of memory".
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

// Closing a null handle does nothing, so a connection whose opening failed early can be destroyed
// too.
LabConnection::~LabConnection() { sqlite3_close(db_); }

int LabConnection::BeginWrite(sqlite3_stmt* stmt) {
  own_transaction_ = false;
  // No transaction is begun for a statement that only reads, inside a transaction that is already
  // open, or for VACUUM. own_transaction_ then stays false and EndWrite passes its argument
  // through.
  if (sqlite3_stmt_readonly(stmt) || !sqlite3_get_autocommit(db_) || IsVacuum(sqlite3_sql(stmt))) {
    return 0;
  }
  // The write lock from the start: a write that began as a read could not
  // wait for another writer in write-ahead logging.
  const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return FailWithSqlite(rc);
  own_transaction_ = true;
  return 0;
}

int LabConnection::EndWrite(int failure) {
  if (!own_transaction_) return failure;
  own_transaction_ = false;
  int moved = 0;
  // A check that itself fails counts as a moved file, so nothing is committed in doubt.
  if (failure == 0 && (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved)) {
    // A write into a file that is no longer at the lab's path would be lost.
    failure = Fail(SQLITE_ABORT, "the lab " + path_ +
                                     " was deleted or replaced during the call; nothing was written");
  }
  if (failure == 0) {
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return 0;
    // The failure is described before the ROLLBACK below, which would replace SQLite's message on
    // the handle.
    failure = FailWithSqlite(rc);
  }
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return failure;
}

bool LabConnection::OpenAndCheck(std::string* why) {
  // Each step runs only while rc is still SQLITE_OK, so the code reported is that of the first
  // failure.
  int rc = OpenSqliteHandle(path_, settings_.busy_timeout_ms, &db_);
  if (rc == SQLITE_OK) rc = walls_.Install(db_);
  if (rc == SQLITE_OK) rc = RegisterOracleFunctions(db_);
  LabIdentity identity;
  if (rc == SQLITE_OK) rc = ReadLabIdentity(db_, &identity);
  if (rc != SQLITE_OK) {
    // Called for system_error_, which Open reads afterwards; the returned code is not needed. For
    // a busy lab the text below also names the holders.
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
  ErrnoGuard scope;
  int result;
  try {
    result = ExecuteUnguarded(sql);
  } catch (const std::bad_alloc&) {
    // A throw before EndWrite leaves the write transaction open, so it is rolled back here.
    EndWrite(SQLITE_NOMEM);
    result = OutOfMemory();
  }
  if (result != 0) scope.SystemFailed(system_error_);
  return result;
}

int LabConnection::ExecuteUnguarded(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  int result = Prepare(sql, &stmt);
  if (result == 0) result = BeginWrite(stmt);
  if (result == 0) {
    int rc;
    // Rows are discarded, but a query still runs to its end, so errors in later rows are found
    // too.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) result = FailWithSqlite(rc);
    result = EndWrite(result);
  }
  sqlite3_finalize(stmt);
  return result;
}

dovin::RecordReader* LabConnection::OpenQuery(const char* sql) {
  ErrnoGuard scope;
  dovin::RecordReader* result = nullptr;
  try {
    result = OpenQueryUnguarded(sql);
  } catch (const std::bad_alloc&) {
    EndWrite(SQLITE_NOMEM);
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
  if (BeginWrite(stmt) != 0) return nullptr;
  std::unique_ptr<LabResultSet> result;
  std::string reason;
  // The statement is finalized when this method returns, so the result set has to stand without
  // it.
  const int rc = LabResultSet::Read(stmt, gbk_.get(), settings_.max_result_bytes, &result, &reason);
  int failure = 0;
  // An empty reason means that SQLite failed; otherwise the reader has words of its own, such as
  // for a result over the bound.
  if (rc != SQLITE_DONE) failure = reason.empty() ? FailWithSqlite(rc) : Fail(rc, reason);
  // Rows are withheld when the commit fails, since they would show a write that did not happen.
  if (EndWrite(failure) != 0) result.reset();
  return result.release();
}

void LabConnection::Release() {
  ErrnoGuard scope;
  // No member may be touched after this; scope is a local and outlives the object.
  delete this;
}

const char* LabConnection::LastErrorText() { return error_text_.c_str(); }

int LabConnection::Prepare(const char* sql, sqlite3_stmt** stmt) {
  // Both are reset before the first check, so that even a null text replaces the last call's
  // failure.
  error_text_.clear();
  system_error_ = 0;
  if (sql == nullptr) return Fail(SQLITE_ERROR, "no statement text was given");
  std::string utf8;
  size_t bad;
  if (!gbk_->ToUtf8(sql, &utf8, &bad)) {
    return Fail(SQLITE_ERROR, "the statement text is not valid GBK at byte " + std::to_string(bad));
  }
  Translation translation;
  std::string untranslatable;
  if (!TranslateOracleSql(utf8, &translation, &untranslatable)) {
    return Fail(OracleErrorNumber(untranslatable.c_str()), untranslatable);
  }
  const std::string& text = translation.sql;
  // The walls start before compiling because SQLite consults its authorizer while it prepares a
  // statement.
  walls_.Start(runner_ == Runner::kHost || translation.instance_command);

  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), stmt, &tail);
  if (rc != SQLITE_OK) return FailWithSqlite(rc);
  // SQLite prepares blanks or a lone comment successfully but gives no statement.
  if (*stmt == nullptr) return Fail(SQLITE_ERROR, "the statement text holds no statement");
  sqlite3_stmt* next = nullptr;
  // The rest of the text is compiled but never run. For "SELECT 1;  " it yields no statement,
  // which is accepted.
  rc = sqlite3_prepare_v2(db_, tail, static_cast<int>(text.c_str() + text.size() - tail), &next,
                          nullptr);
  int result = 0;
  if (rc != SQLITE_OK) {
    result = FailWithSqlite(rc);
  } else if (next != nullptr) {
    result = Fail(SQLITE_ERROR, "the statement text holds more than one statement");
  }
  sqlite3_finalize(next);
  // The caller owns *stmt only when the result is 0.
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
  // An Oracle number in the text takes precedence. Otherwise an extended code is cut to its
  // primary one: 517 & 0xff gives 5, SQLITE_BUSY.
  return Fail(oracle_error != 0 ? oracle_error : rc & 0xff, text);
}

std::string LabConnection::DescribeSqliteFailure(int rc) const {
  // Copied at once, because SQLite may overwrite its message in a later call on the handle.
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
      return walls_.refusal().empty() ? text : walls_.refusal();
    default:
      return OracleErrorText(text);
  }
}

int LabConnection::OutOfMemory() {
  system_error_ = ENOMEM;
  try {
    // Even this assignment may allocate; the fallback is an empty text, while the code still tells
    // of the failure.
    error_text_ = "out of memory";
  } catch (const std::bad_alloc&) {
    error_text_.clear();
  }
  return SQLITE_NOMEM;
}

}  // namespace agenthost
