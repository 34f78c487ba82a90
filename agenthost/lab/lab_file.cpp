#include "agenthost/lab/lab_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "agenthost/boundary/errno_guard.h"
#include "agenthost/lab/embedded_texts.h"
#include "agenthost/lab/lab_holder.h"
#include "agenthost/lab/lab_identity.h"
#include "agenthost/lab/sqlite_failure.h"
#include "agenthost/lab/sqlite_handle.h"

namespace agenthost {

namespace {

const char kResetHint[] = "; agenthost lab-reset makes a fresh lab of it";
const char kForceHint[] = "; agenthost lab-reset --force replaces it with a fresh lab";

// The files beside a lab that SQLite may read into it when it opens.
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

void RemoveJournals(const std::string& path) {
  for (const char* suffix : kJournalSuffixes) unlink((path + suffix).c_str());
}

std::string SystemText(int code) {
  char buffer[256];
  return strerror_r(code, buffer, sizeof buffer);
}

// Puts a writable lab into write-ahead logging, where readers never wait
// for a writer; labs of earlier builds used a rollback journal. Best
// effort: it needs the lab to itself for a moment, and works either way.
void EnterWal(sqlite3* db) {
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
}

// One SQLite handle, closed with the object.
class Handle {
 public:
  ~Handle() { sqlite3_close(db_); }
  sqlite3** out() { return &db_; }
  sqlite3* get() const { return db_; }

  int Run(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  // The first column of the first row of sql as text.
  int Text(const char* sql, std::string* value) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      *value = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Reads what a lab file is, in one read transaction.
class Inspection {
 public:
  Inspection(const std::string& path, const LabSettings& settings, std::string* error,
             ErrnoGuard* scope)
      : path_(path), settings_(settings), error_(error), scope_(scope) {}

  LabState Run() {
    struct stat file;
    if (stat(path_.c_str(), &file) != 0) {
      if (errno == ENOENT) return Say(LabState::kMissing, path_ + " does not exist");
      scope_->SystemFailed(errno);
      return Say(LabState::kUnusable, "cannot open lab " + path_ + ": " + SystemText(errno));
    }
    if (!S_ISREG(file.st_mode)) {
      const int reason = S_ISDIR(file.st_mode) ? EISDIR : EINVAL;
      scope_->SystemFailed(reason);
      return Say(LabState::kUnusable, "cannot open lab " + path_ + ": " + SystemText(reason));
    }
    if (file.st_size == 0) return Say(LabState::kEmpty, path_ + " is empty, not a lab" + kResetHint);
    int rc = OpenSqliteHandle(path_, settings_.busy_timeout_ms, db_.out());
    if (rc != SQLITE_OK) return Failed(rc);
    if ((rc = db_.Run("BEGIN")) != SQLITE_OK) return Failed(rc);
    const LabState state = Examine();
    db_.Run("ROLLBACK");  // nothing was written
    if (state == LabState::kLab) EnterWal(db_.get());
    return state;
  }

 private:
  LabState Examine() {
    LabIdentity identity;
    int rc = ReadLabIdentity(db_.get(), &identity);
    if (rc != SQLITE_OK) return Failed(rc);
    if (!identity.marked && identity.objects == 0) {
      return Say(LabState::kEmpty, path_ + " holds an empty database, not a lab" + kResetHint);
    }
    if (!identity.marked) {
      return Say(LabState::kForeign, path_ + " is not a lab: it holds other data" + kForceHint);
    }
    // Costs a few milliseconds on the bundled lab; a damaged file must give
    // no answers.
    std::string check;
    if ((rc = db_.Text("PRAGMA quick_check(1)", &check)) != SQLITE_OK) return Failed(rc);
    if (check != "ok") return Say(LabState::kDamaged, path_ + " is damaged: " + check + kForceHint);
    if (!identity.current_seed) {
      return Say(LabState::kOtherSeed, path_ + " is a lab made from another seed" + kResetHint);
    }
    return LabState::kLab;
  }

  LabState Failed(int rc) {
    switch (rc & 0xff) {
      case SQLITE_NOTADB:
        return Say(LabState::kForeign, path_ + " is not a lab: " + sqlite3_errstr(rc) + kForceHint);
      case SQLITE_CORRUPT:
        return Say(LabState::kDamaged,
                   path_ + " is damaged: " + sqlite3_errmsg(db_.get()) + kForceHint);
      case SQLITE_BUSY: {
        scope_->SystemFailed(EBUSY);
        const std::string holders = LabHolders(path_);
        return Say(LabState::kUnusable, "cannot read lab " + path_ + ": " +
                                            sqlite3_errmsg(db_.get()) + " after " +
                                            std::to_string(settings_.busy_timeout_ms) + " ms" +
                                            (holders.empty() ? "" : ", held by " + holders));
      }
      default:
        scope_->SystemFailed(SystemErrorOf(db_.get(), rc));
        return Say(LabState::kUnusable,
                   "cannot read lab " + path_ + ": " + DescribeFailure(db_.get(), rc));
    }
  }

  LabState Say(LabState state, const std::string& text) {
    *error_ = text;
    return state;
  }

  const std::string& path_;
  const LabSettings& settings_;
  std::string* const error_;
  ErrnoGuard* const scope_;
  Handle db_;
};

// A lab built from the seed in a file of its own beside path; the file is
// removed with the object unless Keep.
class FreshLab {
 public:
  explicit FreshLab(const std::string& path) {
    static std::atomic<unsigned> serial{0};
    path_ = path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  }
  ~FreshLab() {
    if (!kept_) {
      unlink(path_.c_str());
      RemoveJournals(path_);
    }
  }
  const std::string& path() const { return path_; }
  void Keep() { kept_ = true; }

  bool Build(std::string* error, ErrnoGuard* scope) {
    // Made here and not by SQLite, which names another reason than the
    // system's when the folder may not be written.
    const int made = open(path_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0644);
    if (made < 0) {
      scope->SystemFailed(errno);
      *error = "cannot build a lab at " + path_ + ": " + SystemText(errno);
      return false;
    }
    close(made);
    Handle db;
    int rc = sqlite3_open_v2(path_.c_str(), db.out(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    const std::string marks = LabMarksSql();
    for (const char* sql : {"BEGIN", kSeedSql, kDictionarySql, marks.c_str(), "COMMIT",
                            "PRAGMA journal_mode=WAL"}) {
      if (rc == SQLITE_OK) rc = db.Run(sql);
    }
    if (rc == SQLITE_OK) rc = sqlite3_close(db.get()) == SQLITE_OK ? SQLITE_OK : SQLITE_ERROR;
    if (rc == SQLITE_OK) {
      *db.out() = nullptr;
      return true;
    }
    scope->SystemFailed(SystemErrorOf(db.get(), rc));
    *error = "cannot build a lab at " + path_ + ": " + DescribeFailure(db.get(), rc);
    return false;
  }

 private:
  std::string path_;
  bool kept_ = false;
};

// The seed built in memory, with the lab's page size: a file in
// write-ahead logging cannot change it.
int BuildSeed(int page_size, Handle* seed) {
  int rc = sqlite3_open_v2(":memory:", seed->out(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  const std::string size = "PRAGMA page_size=" + std::to_string(page_size);
  const std::string marks = LabMarksSql();
  for (const char* sql : {size.c_str(), "BEGIN", kSeedSql, kDictionarySql, marks.c_str(), "COMMIT"}) {
    if (rc == SQLITE_OK) rc = seed->Run(sql);
  }
  return rc;
}

// Copies the seed over the lab at path with SQLite's online backup: one
// write transaction of the lab's own, which waits (up to the busy time-out)
// for the lab's writer as any writer does and leaves readers the snapshot
// they read. The file keeps its identity, so no connection can mistake
// one lab's journal for another's. SQLite's result code, *error set.
int CopySeedInto(const std::string& path, const LabSettings& settings, std::string* error,
                 ErrnoGuard* scope) {
  Handle lab;
  Handle seed;
  std::string page_size;
  int rc = OpenSqliteHandle(path, settings.busy_timeout_ms, lab.out());
  if (rc == SQLITE_OK) rc = lab.Text("PRAGMA page_size", &page_size);
  if (rc == SQLITE_OK) rc = BuildSeed(std::stoi(page_size), &seed);
  if (rc != SQLITE_OK) {
    sqlite3* failed = seed.get() != nullptr ? seed.get() : lab.get();
    scope->SystemFailed(SystemErrorOf(failed, rc));
    *error = "cannot reset the lab " + path + ": " + DescribeFailure(failed, rc);
    return rc;
  }
  sqlite3_backup* backup = sqlite3_backup_init(lab.get(), "main", seed.get(), "main");
  if (backup == nullptr) {
    rc = sqlite3_extended_errcode(lab.get());
  } else {
    sqlite3_backup_step(backup, -1);
    rc = sqlite3_backup_finish(backup);
  }
  if (rc == SQLITE_OK) {
    EnterWal(lab.get());
    return rc;
  }
  scope->SystemFailed((rc & 0xff) == SQLITE_BUSY ? EBUSY : SystemErrorOf(lab.get(), rc));
  const std::string holders = (rc & 0xff) == SQLITE_BUSY ? LabHolders(path) : "";
  *error = "cannot reset the lab " + path + ": " + DescribeFailure(lab.get(), rc) +
           ((rc & 0xff) == SQLITE_BUSY
                ? " after " + std::to_string(settings.busy_timeout_ms) + " ms" +
                      (holders.empty() ? "" : ", held by " + holders)
                : "");
  return rc;
}

// Puts a fresh lab in place of what stands at path in one rename: only for
// a file that holds no database or a damaged one, where no connection of
// ours writes.
bool ReplaceFile(const std::string& path, std::string* error, ErrnoGuard* scope) {
  FreshLab fresh(path);
  if (!fresh.Build(error, scope)) return false;
  RemoveJournals(path);  // stale: they would be read into the new lab
  if (rename(fresh.path().c_str(), path.c_str()) != 0) {
    scope->SystemFailed(errno);
    *error = "cannot put the new lab in place of " + path + ": " + SystemText(errno);
    return false;
  }
  fresh.Keep();
  return true;
}

}  // namespace

LabState InspectLabFile(const std::string& path, const LabSettings& settings, std::string* error) {
  ErrnoGuard scope;
  Inspection inspection(path, settings, error, &scope);
  return inspection.Run();
}

bool CreateLabFile(const std::string& path, const LabSettings& settings, std::string* error) {
  (void)settings;
  ErrnoGuard scope;
  FreshLab lab(path);
  if (!lab.Build(error, &scope)) return false;
  RemoveJournals(path);  // a deleted lab's journal would be read into the new one
  // link() and not rename(): a lab that another process made meanwhile stays.
  if (link(lab.path().c_str(), path.c_str()) != 0 && errno != EEXIST) {
    scope.SystemFailed(errno);
    *error = "cannot create lab " + path + ": " + SystemText(errno);
    return false;
  }
  return true;
}

bool ResetLabFile(const std::string& path, bool force, const LabSettings& settings,
                  std::string* error) {
  ErrnoGuard scope;
  std::string reason;
  const LabState state = InspectLabFile(path, settings, &reason);
  if (state == LabState::kMissing) return CreateLabFile(path, settings, error);
  const bool ours = state == LabState::kLab || state == LabState::kOtherSeed || state == LabState::kEmpty;
  // A file that cannot be read (busy, or not ours to open) cannot be
  // written either.
  if (state == LabState::kUnusable || (!ours && !force)) {
    if (state == LabState::kUnusable) scope.SystemFailed(errno);  // the inspection's reason
    *error = reason;
    return false;
  }
  const int rc = CopySeedInto(path, settings, error, &scope);
  if (rc == SQLITE_OK) return true;
  const int primary = rc & 0xff;
  if (!ours && (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)) {
    return ReplaceFile(path, error, &scope);
  }
  return false;
}

}  // namespace agenthost
