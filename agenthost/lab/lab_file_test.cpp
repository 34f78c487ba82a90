/*
 * Puts real lab files on disk into states such as damaged, locked, deleted or read-only, and
 * checks what opening, resetting and querying them then does. The fixture supplies the lab and its
 * path, while RawHandle plays the outsider that edits or locks the file without the lab's code. A
 * seeded lab has 19 rows in v$session, so a count tells which lab answers: 19 after a reset, 18
 * once one session is gone. Checks on permissions run in a child process, because a process that
 * gives up root cannot take it back.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "agenthost/lab/lab_database.h"
#include "agenthost/lab/lab_test_support.h"

namespace agenthost {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as the empty string, not as an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed before the function returns and the next
// reader sees all the bytes.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// An SQLite handle of the test's own on path, outside the lab's code.
struct RawHandle {
  explicit RawHandle(const std::string& path) {
    // EXPECT rather than ASSERT, since ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  }
  // sqlite3_open hands out a handle even when it fails, so the close is due in either case.
  // Closing also rolls back a transaction left open.
  ~RawHandle() { sqlite3_close(db); }
  // Runs several statements separated by semicolons and stops at the first that fails; rows are
  // thrown away.
  int Run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  sqlite3* db = nullptr;
};

using LabFileTest = LabTest;

TEST_F(LabFileTest, ADamagedLabIsRefusedNeverAnswered) {
  // The fixture's lab is let go first, because the file's bytes are read and overwritten directly
  // from here on.
  lab_.reset();
  const std::string clean = ReadBytes(lab_path_);
  const size_t page = 4096;
  // Keeps the damage below inside the file: the longest cut ends at byte 5 * 4096 + 100 = 20580,
  // and more than 8 pages are there.
  ASSERT_GT(clean.size(), 8 * page);
  std::mt19937 random(13);
  std::string random_pages = clean;
  // Counting from 0, pages 2, 5, 8 and so on are overwritten. Pages 0 and 1 stay, so the header
  // still looks like a lab's and the damage has to be found further in.
  for (size_t p = 2; p * page < clean.size(); p += 3) {
    for (size_t i = 0; i < page; ++i) random_pages[p * page + i] = static_cast<char>(random());
  }
  std::string foreign_header = clean;
  // SQLite's header string is 16 bytes with its final zero, so the length is given; without it the
  // replacement would stop before the zero and shift the rest of the file.
  foreign_header.replace(0, 16, "NOT SQLITE AT A\0", 16);
  std::string zeroed_page = clean;
  zeroed_page.replace(3 * page, page, std::string(page, '\0'));

  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"truncated to half", clean.substr(0, clean.size() / 2)},
      {"truncated inside a page", clean.substr(0, 5 * page + 100)},
      {"random pages", random_pages},
      {"a page of zeros", zeroed_page},
      {"a foreign header", foreign_header},
  };
  for (const auto& damage : cases) {
    WriteBytes(lab_path_, damage.bytes);
    std::string error;
    EXPECT_EQ(LabDatabase::Open(lab_path_, &error), nullptr) << damage.what;
    EXPECT_NE(error.find("agenthost lab-reset --force"), std::string::npos)
        << damage.what << ": " << error;
    // Compared inside EXPECT_TRUE so that a failure prints the label and not two binary files.
    EXPECT_TRUE(ReadBytes(lab_path_) == damage.bytes) << damage.what << ": the file was changed";
    EXPECT_FALSE(LabDatabase::Reset(lab_path_, false, LabSettings(), &error)) << damage.what;
    EXPECT_TRUE(ReadBytes(lab_path_) == damage.bytes) << damage.what << ": reset changed it";
  }
  std::string error;
  // The file still holds the last case, the foreign header, so this forced reset starts from a
  // file that SQLite does not take for a database.
  ASSERT_TRUE(LabDatabase::Reset(lab_path_, true, LabSettings(), &error)) << error;
  lab_ = LabDatabase::Open(lab_path_, &error);
  ASSERT_NE(lab_, nullptr) << error;
  EXPECT_EQ(CountRows("v$session"), 19);
}

TEST_F(LabFileTest, ResetTakesALabOfAnEarlierBuildInEitherJournalMode) {
  for (const char* mode : {"DELETE", "WAL"}) {
    lab_.reset();
    {
      // The inner block closes this handle before the reset, so no connection of the test's own is
      // in the way. The emptied table shows later whether the seed's rows came back.
      RawHandle old(lab_path_);
      ASSERT_EQ(old.Run((std::string("PRAGMA journal_mode=") + mode).c_str()), SQLITE_OK);
      ASSERT_EQ(old.Run("DELETE FROM v$session"), SQLITE_OK);
    }
    std::string error;
    ASSERT_TRUE(LabDatabase::Reset(lab_path_, false, LabSettings(), &error)) << error;
    lab_ = LabDatabase::Open(lab_path_, &error);
    ASSERT_NE(lab_, nullptr) << error;
    EXPECT_EQ(CountRows("v$session"), 19) << mode;
    // Both starting modes must end in the write-ahead log, also the lab that was set to DELETE.
    EXPECT_EQ(QueryLab("PRAGMA journal_mode").rows[0][0], "wal") << mode;
    EXPECT_EQ(QueryLab("PRAGMA quick_check").rows[0][0], "ok") << mode;
  }
}

TEST_F(LabFileTest, AConnectionOpenAcrossAResetGoesOnInTheNewLab) {
  Connection kept = Connect();
  ASSERT_EQ(kept->Execute("alter system kill session '94,2277'"), 0);
  // A reader in a transaction keeps its snapshot through the reset.
  RawHandle reader(lab_path_);
  // BEGIN alone takes no snapshot; the SELECT after it does. The kill above is committed by then,
  // so the snapshot has 18 sessions.
  ASSERT_EQ(reader.Run("BEGIN; SELECT count(*) FROM v$session"), SQLITE_OK);
  std::string error;
  ASSERT_TRUE(LabDatabase::Reset(lab_path_, false, LabSettings(), &error)) << error;
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(reader.db, "SELECT count(*) FROM v$session", -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // Still 18 although the reset has finished: a reader in the write-ahead log keeps the state it
  // began with until its transaction ends.
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 18);
  sqlite3_finalize(stmt);
  ASSERT_EQ(reader.Run("COMMIT"), SQLITE_OK);
  // The connection kept open reads and writes the new lab.
  EXPECT_EQ(Query(kept.get(), "SELECT count(*) FROM v$session").rows[0][0], "19");
  // The same session can be killed a second time only because the reset brought it back. With the
  // next kill the count is 19 - 2 = 17.
  EXPECT_EQ(kept->Execute("alter system kill session '94,2277'"), 0) << kept->LastErrorText();
  EXPECT_EQ(kept->Execute("alter system kill session '12,40211'"), 0) << kept->LastErrorText();
  EXPECT_EQ(CountRows("v$session"), 17);
  EXPECT_FALSE(fs::exists(lab_path_ + "-journal"));
}

// Holds the write lock in an open transaction and checks that a reset gives up after the time-out,
// forced or not, and that the writer's change survives.
TEST_F(LabFileTest, AResetWaitsForTheWriterAndForceTakesNothingFromIt) {
  LabSettings settings;
  settings.busy_timeout_ms = 200;
  RawHandle writer(lab_path_);
  ASSERT_EQ(writer.Run("BEGIN IMMEDIATE; DELETE FROM v$session WHERE sid = 94"), SQLITE_OK);
  for (const bool force : {false, true}) {
    std::string error;
    EXPECT_FALSE(LabDatabase::Reset(lab_path_, force, settings, &error));
    EXPECT_NE(error.find("cannot reset the lab " + lab_path_ + ": database is locked after 200 ms"),
              std::string::npos)
        << error;
  }
  ASSERT_EQ(writer.Run("COMMIT"), SQLITE_OK);
  // 18 shows that the writer's delete was committed and that neither refused reset undid it.
  EXPECT_EQ(CountRows("v$session"), 18);
  std::string error;
  ASSERT_TRUE(LabDatabase::Reset(lab_path_, true, settings, &error)) << error;
  EXPECT_EQ(CountRows("v$session"), 19);
}

// Runs 4 threads of 5 resets each against 20 kills from one connection, so that resets meet each
// other as well as a writer.
TEST_F(LabFileTest, ResetsAtOnceEachFinishWhole) {
  Connection writer = Connect();
  std::vector<std::thread> resets;
  std::atomic<int> failed{0};
  for (int i = 0; i < 4; ++i) {
    resets.emplace_back([&] {
      std::string error;
      for (int round = 0; round < 5; ++round) {
        // Failures are counted in an atomic and checked after the join, as the threads share the
        // counter.
        if (!LabDatabase::Reset(lab_path_, false, LabSettings(), &error)) ++failed;
      }
    });
  }
  for (int round = 0; round < 20; ++round) {
    const int result = writer->Execute("alter system kill session '94,2277'");
    // The loop kills the same session again and again, and only a reset brings it back, so a round
    // may not find it; 30 is accepted for that reason beside 0.
    EXPECT_TRUE(result == 0 || result == 30) << writer->LastErrorText();
  }
  for (std::thread& reset : resets) reset.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(QueryLab("PRAGMA quick_check").rows[0][0], "ok");
  // The last kill may come before or after the last reset, so 19 and 18 are both right; anything
  // less would mean a reset was left half done.
  EXPECT_GE(CountRows("v$session"), 18);
}

TEST_F(LabFileTest, AWriteIntoALabDeletedMeanwhileIsReportedNotAnsweredWithSuccess) {
  Connection connection = Connect();
  ASSERT_EQ(connection->Execute("CREATE TABLE notes (line TEXT)"), 0);
  // Unlinking removes the name only: the open connection still has the file, and a write to it
  // would succeed and then vanish with the last handle.
  ASSERT_EQ(unlink(lab_path_.c_str()), 0);
  const std::string lost =
      "the lab " + lab_path_ + " was deleted or replaced during the call; nothing was written";
  EXPECT_EQ(connection->Execute("alter system kill session '94,2277'"), SQLITE_ABORT);
  EXPECT_EQ(connection->LastErrorText(), lost);
  // A write that returns rows goes through OpenQuery, so that path must notice the loss too. The
  // table was made before the unlink so that the statement can be prepared.
  EXPECT_EQ(connection->OpenQuery("DELETE FROM notes RETURNING 1"), nullptr);
  EXPECT_EQ(connection->LastErrorText(), lost);
  EXPECT_FALSE(fs::exists(lab_path_));
}

TEST_F(LabFileTest, AReaderAnswersBesideAWriterThatOutgrowsItsCache) {
  LabSettings settings;
  // Short, so that a reader that had to wait for the writer would fail here soon instead of
  // hanging.
  settings.busy_timeout_ms = 100;
  std::string error;
  std::unique_ptr<LabDatabase> lab = LabDatabase::Open(lab_path_, settings, &error);
  ASSERT_NE(lab, nullptr) << error;
  RawHandle writer(lab_path_);
  // 40 MB into a cache of a few pages: a rollback journal would need the
  // file to itself from here to the commit.
  ASSERT_EQ(writer.Run("PRAGMA cache_size=10; BEGIN IMMEDIATE; CREATE TABLE big(x);"
                       "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM r WHERE i<10000) "
                       "INSERT INTO big SELECT randomblob(4000) FROM r"),
            SQLITE_OK);
  Connection reader(lab->Connect());
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(Query(reader.get(), "SELECT count(*) FROM v$session").rows[0][0], "19");
  ASSERT_EQ(writer.Run("ROLLBACK"), SQLITE_OK);
}

TEST_F(LabFileTest, AWaitEndsAtTheBusyTimeOutAndNamesWhoHoldsTheLab) {
  LabSettings settings;
  settings.busy_timeout_ms = 200;
  std::string error;
  std::unique_ptr<LabDatabase> lab = LabDatabase::Open(lab_path_, settings, &error);
  ASSERT_NE(lab, nullptr) << error;
  // The holder is a handle in this same process, so the message must give the test's own process
  // number.
  const std::string held = "database is locked: the lab was held for more than 200 ms by process " +
                           std::to_string(getpid());
  Connection connection(lab->Connect());
  ASSERT_NE(connection, nullptr);
  RawHandle holder(lab_path_);
  ASSERT_EQ(holder.Run("BEGIN IMMEDIATE; DELETE FROM lab_lock"), SQLITE_OK);
  EXPECT_EQ(connection->Execute("alter system kill session '94,2277'"), SQLITE_BUSY);
  EXPECT_NE(std::string(connection->LastErrorText()).find(held), std::string::npos)
      << connection->LastErrorText();
  // Readers do not wait for the writer.
  EXPECT_EQ(Query(connection.get(), "select count(*) from v$session").rows[0][0], "19");
  std::string why;
  // A new connection must also open while the write lock is held.
  Connection another(lab->Connect(&why));
  EXPECT_NE(another, nullptr) << why;
}

// Runs body in a child process as a user who may only read the lab (the
// user nobody when the tests run as root, who may write anything); the
// child's exit status is the number of failed checks.
int AsReader(const std::function<int()>& body) {
  // Google Test failures recorded in the child would be lost with its memory, so body returns a
  // number and the exit status carries it to the parent.
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first, since setgid is refused once root is given up. 100 means that the
    // switch failed.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be written twice.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // 200 stands for a child that a signal ended, so a crash does not pass as 0 failures.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Pairs each name with its size, so a file that grew shows up as well as one that was added.
std::set<std::string> FilesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string() + " " + std::to_string(fs::file_size(entry)));
  }
  return names;
}

TEST_F(LabFileTest, ALabThatMayOnlyBeReadServesReadsAndLeavesNothingBehind) {
  lab_.reset();
  const std::set<std::string> before = FilesIn(directory_);
  // The folder is closed as well as the file, because SQLite makes its log and shared-memory files
  // beside the database.
  ASSERT_EQ(chmod(directory_.c_str(), 0555), 0);
  ASSERT_EQ(chmod(lab_path_.c_str(), 0444), 0);
  const std::string path = lab_path_;
  const int failures = AsReader([&] {
    int failed = 0;
    for (int call = 0; call < 2; ++call) {  // the second call finds what the first left
      std::string error;
      std::unique_ptr<LabDatabase> lab = LabDatabase::Open(path, &error);
      // 50 and 60 end the child early and stand apart from the small counts of failed checks.
      if (lab == nullptr) return 50;
      dovin::DbConnection* connection = lab->Connect();
      if (connection == nullptr) return 60;
      dovin::RecordReader* sessions = connection->OpenQuery("select count(*) from v$session");
      failed += sessions == nullptr || std::string(sessions->StringAt(0)) != "19";
      if (sessions != nullptr) sessions->Destroy();
      failed += connection->Execute("alter system kill session '94,2277'") != SQLITE_READONLY;
      failed += std::string(connection->LastErrorText()).find("readonly") == std::string::npos;
      connection->Release();
    }
    return failed;
  });
  // Opened again before the checks, since files in a folder without write permission cannot be
  // deleted by an ordinary user.
  ASSERT_EQ(chmod(directory_.c_str(), 0755), 0);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(FilesIn(directory_), before);
}

TEST_F(LabFileTest, AResetInAFolderThatMayNotBeWrittenSaysSo) {
  const std::string folder = PathOf("closed");
  ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
  const std::string path = folder + "/lab.db";
  const int failures = AsReader([&] {
    std::string error;
    // Cleared first and copied right after the call, so that the value checked comes from the
    // reset and not from an earlier or later call.
    errno = 0;
    const bool reset = LabDatabase::Reset(path, false, LabSettings(), &error);
    const int reason = errno;
    return (reset ? 1 : 0) + (reason != EACCES ? 1 : 0) +
           (error.find(": Permission denied") == std::string::npos ? 1 : 0);
  });
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace agenthost
