#ifndef AGENTHOST_LAB_LAB_CONNECTION_H_
#define AGENTHOST_LAB_LAB_CONNECTION_H_

#include <sqlite3.h>

#include <memory>
#include <string>

#include "agenthost/text/gbk_converter.h"
#include "agenthost/lab/lab_settings.h"
#include "agenthost/lab/statement_walls.h"
#include "host/db_connection.h"

namespace agenthost {

// One connection to a lab file, with an SQLite handle of its own. Every
// statement is Oracle SQL, translated (oracle_sql/translator.h) onto the
// lab's tables and dictionary; SQLite's failures are said as Oracle's.
// Texts come in and go out as GBK.
//
// Execute gives 0, or on failure the number of the Oracle error that the
// lab raised ("ORA-00030: ..." gives 30), else SQLite's primary result code
// (1 also for a statement text that the lab refuses: not GBK, empty, or
// more than one statement). LastErrorText is the text of the failure of the
// last call, empty after a success.
//
// Whose statements run decides what they may change (statement_walls.h):
// the Oracle commands that the lab's machinery carries out (a kill) are the
// host's, and so is every statement on a connection opened for the host;
// the rest are a client's.
class LabConnection final : public dovin::DbConnection {
 public:
  enum class Runner { kClient, kHost };

  // nullptr when the file cannot be opened or is no longer a lab of this
  // seed; errno then says why, and *why (when given) in words.
  static LabConnection* Open(const std::string& path, const LabSettings& settings, Runner runner,
                             std::string* why);
  ~LabConnection();

  int Execute(const char* sql) override;
  dovin::RecordReader* OpenQuery(const char* sql) override;
  // Closes the connection.
  void Release() override;
  const char* LastErrorText() override;

 private:
  LabConnection(std::string path, const LabSettings& settings, Runner runner,
                std::unique_ptr<GbkConverter> gbk)
      : path_(std::move(path)), settings_(settings), runner_(runner),
        walls_(settings.statement_timeout_ms), gbk_(std::move(gbk)) {}

  // Opens db_ on the file at path_, checked to be a lab of this seed.
  bool OpenAndCheck(std::string* why);
  // A statement that writes runs in a write transaction of its own: 0, or
  // the code of the failure.
  int BeginWrite(sqlite3_stmt* stmt);
  // Commits what BeginWrite began when the statement succeeded (failure
  // 0) and the lab is still at path_, else rolls it back; 0, or the code
  // of the failure.
  int EndWrite(int failure);
  int ExecuteUnguarded(const char* sql);
  dovin::RecordReader* OpenQueryUnguarded(const char* sql);
  // Puts into *stmt the one statement that sql asks for, translated, and
  // starts the walls for it; 0, or the code of the failure. The one place
  // where a statement's text becomes the lab's.
  int Prepare(const char* sql, sqlite3_stmt** stmt);
  // Records a failure with its text (UTF-8) and gives its code.
  int Fail(int code, const std::string& text);
  // Records SQLite's failure rc on the connection.
  int FailWithSqlite(int rc);
  // SQLite's text for rc, with what the lab knows of the reason (UTF-8).
  std::string DescribeSqliteFailure(int rc) const;
  // Records a failed allocation; SQLITE_NOMEM.
  int OutOfMemory();

  const std::string path_;
  sqlite3* db_ = nullptr;
  const LabSettings settings_;
  const Runner runner_;
  StatementWalls walls_;
  bool own_transaction_ = false;
  const std::unique_ptr<GbkConverter> gbk_;
  int system_error_ = 0;  // of the last failure, for its errno
  std::string error_text_;  // GBK
};

}  // namespace agenthost

#endif  // AGENTHOST_LAB_LAB_CONNECTION_H_
