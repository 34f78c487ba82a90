#include "agenthost/lab/lab_file.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>

#include "agenthost/lab/embedded_texts.h"
#include "agenthost/lab/errno_scope.h"
#include "agenthost/lab/sqlite_failure.h"
#include "agenthost/lab/sqlite_handle.h"

namespace agenthost {

namespace {

// The file header's application id that marks a lab ("DLAB").
const int kLabApplicationId = 0x444C4142;

// Which seed made a lab, kept as the file's user version: a lab made from
// another seed has other tables or another map than this library expects.
int SeedDigest() {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const char* text : {kSeedSql, kDialectSql}) {
    for (const char* c = text; *c != '\0'; ++c) {
      hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    }
  }
  return static_cast<int>(hash & 0x7fffffff);
}

// One SQLite handle on the file, closed with the object.
class LabFile {
 public:
  LabFile(const std::string& path, std::string* error, ErrnoScope* scope)
      : path_(path), error_(error), scope_(scope) {}
  ~LabFile() { sqlite3_close(db_); }

  bool Prepare(bool fresh, DialectMap* map) {
    const int rc = OpenSqliteHandle(path_, true, &db_);
    if (rc != SQLITE_OK) return Failed("cannot open lab " + path_, rc);
    if (fresh && !Wipe()) return false;
    if (!Run("BEGIN IMMEDIATE", "cannot open lab " + path_)) return false;
    const bool ready = SeedWhenEmpty() && (map == nullptr || map->Load(db_, error_)) &&
                       Run("COMMIT", "cannot write lab " + path_);
    if (!ready) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    // Readers and one writer at a time, from any number of connections.
    return Run("PRAGMA journal_mode=WAL", "cannot open lab " + path_);
  }

 private:
  bool Wipe() {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_RESET_DATABASE, 1, nullptr);
    const bool wiped = Run("VACUUM", "cannot reset lab " + path_);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_RESET_DATABASE, 0, nullptr);
    return wiped;
  }

  bool SeedWhenEmpty() {
    int application_id = 0;
    int user_version = 0;
    int objects = 0;
    if (!Integer("PRAGMA application_id", &application_id) ||
        !Integer("PRAGMA user_version", &user_version) ||
        !Integer("SELECT count(*) FROM sqlite_schema", &objects)) {
      return false;
    }
    if (application_id == kLabApplicationId) {
      if (user_version == SeedDigest()) return true;
      *error_ = path_ + " is a lab made from another seed; reset it to use it";
      return false;
    }
    if (application_id != 0 || objects != 0) {
      *error_ = path_ + " is not a lab: it holds other data";
      return false;
    }
    const std::string marks = "PRAGMA application_id=" + std::to_string(kLabApplicationId) +
                              ";PRAGMA user_version=" + std::to_string(SeedDigest());
    return Run(kSeedSql, "cannot seed lab " + path_) &&
           Run(kDialectSql, "cannot seed lab " + path_) &&
           Run(marks.c_str(), "cannot seed lab " + path_);
  }

  // Reads the first column of the first row of sql into *value.
  bool Integer(const char* sql, int* value) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) *value = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW || Failed("cannot read lab " + path_, rc);
  }

  bool Run(const char* sql, const std::string& what) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || Failed(what, rc);
  }

  bool Failed(const std::string& what, int rc) {
    if ((rc & 0xff) == SQLITE_NOTADB) {
      *error_ = path_ + " is not a lab: " + sqlite3_errstr(rc);
    } else {
      *error_ = what + ": " + DescribeFailure(db_, rc);
    }
    scope_->SystemFailed(SystemErrorOf(db_, rc));
    return false;
  }

  const std::string& path_;
  std::string* const error_;
  ErrnoScope* const scope_;
  sqlite3* db_ = nullptr;
};

}  // namespace

bool PrepareLabFile(const std::string& path, bool fresh, DialectMap* map, std::string* error) {
  ErrnoScope scope;
  LabFile file(path, error, &scope);
  return file.Prepare(fresh, map);
}

}  // namespace agenthost
