/*
 * Checks a lab's life on real files: made when missing, changed by kill statements, reset to the
 * seed, and refused when the file is something else. The tests compare not only results but side
 * effects, namely the bytes of refused files, the exact error text and errno. Changes are made
 * from a second process, from parallel threads and through SQLite directly, to show that the state
 * lives in the file and not in an open LabDatabase.
 */
#include "agenthost/lab/lab_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "agenthost/lab/lab_test_support.h"

namespace agenthost {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // istreambuf_iterator skips no white space, so two results are equal only when the bytes are.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs sql on path with SQLite itself, outside the lab.
void RunSqlite(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT_EQ leaves only this helper; the calling test goes on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

using LabDatabaseTest = LabTest;

TEST_F(LabDatabaseTest, OpenCreatesAMissingLabFromTheSeedAndSaysSo) {
  const std::string path = PathOf("made.db");
  std::string error;
  bool created = false;
  ASSERT_NE(LabDatabase::Open(path, LabSettings(), &error, &created), nullptr) << error;
  EXPECT_TRUE(created);
  EXPECT_EQ(CountRows("v$session"), 19);
  // Write-ahead logging, so that readers never wait for a writer.
  EXPECT_EQ(QueryLab("PRAGMA journal_mode").rows[0][0], "wal");
  // Open writes nothing but true here, so the flag must be cleared before the second call can show
  // that it found the lab in place.
  created = false;
  EXPECT_NE(LabDatabase::Open(path, LabSettings(), &error, &created), nullptr) << error;
  EXPECT_FALSE(created);
  for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.rfind("lab.db", 0) == 0 || name.rfind("made.db", 0) == 0)
        << "left behind: " << name;
  }
}

TEST_F(LabDatabaseTest, AKillShowsInTheNextCallAlsoFromAnotherProcess) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    std::string error;
    // The child opens the lab for itself, because an SQLite connection must not be carried across
    // a fork.
    std::unique_ptr<LabDatabase> lab = LabDatabase::Open(lab_path_, &error);
    dovin::DbConnection* connection = lab != nullptr ? lab->Connect() : nullptr;
    const int result = connection != nullptr
                           ? connection->Execute("alter system kill session '94,2277'")
                           : -1;
    if (connection != nullptr) connection->Release();
    // _exit skips the exit handlers and stream buffers inherited from the test process. The exit
    // status is all that the parent learns: 0 for a kill that worked, 1 for any failure, including
    // the -1 of a missing connection.
    _exit(result == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(CountRows("v$session WHERE sid = 94"), 0);
  std::string error;
  // Opening the lab again must not bring session 94 back: an existing file is inspected, not
  // seeded.
  lab_ = LabDatabase::Open(lab_path_, &error);
  ASSERT_NE(lab_, nullptr) << error;
  EXPECT_EQ(CountRows("v$session WHERE sid = 94"), 0);
}

TEST_F(LabDatabaseTest, ResetBringsBackTheSeed) {
  Connection connection = Connect();
  ASSERT_EQ(connection->Execute("alter system kill session '94,2277'"), 0);
  std::string error;
  // The connection is still held here. Reset copies the seed into the same file instead of
  // replacing it, so a lab opened earlier reads the restored rows without being reopened.
  ASSERT_TRUE(LabDatabase::Reset(lab_path_, false, LabSettings(), &error)) << error;
  EXPECT_EQ(CountRows("v$session WHERE sid = 94"), 1);  // also on the lab already open
  EXPECT_EQ(CountRows("dba_waiters"), 5);
}

TEST_F(LabDatabaseTest, OpenAndResetRefuseWhatIsNotALabAndLeaveIt) {
  const std::string other_db = PathOf("other.db");
  RunSqlite(other_db, "CREATE TABLE accounts (id INTEGER); INSERT INTO accounts VALUES (7)");
  const std::string text_file = PathOf("notes.txt");
  std::ofstream(text_file) << "SQLite is not in this file, only some notes.\n";
  const std::string old_lab = PathOf("old.db");
  std::filesystem::copy_file(lab_path_, old_lab);
  // The copy still carries the marks of a lab, but with this version it no longer counts as one of
  // the current seed.
  RunSqlite(old_lab, "PRAGMA user_version = 1");
  const std::string empty = PathOf("empty.db");
  // Zero bytes long, so the inspection reports it as empty before SQLite opens it.
  std::ofstream{empty};

  const std::string force = "; agenthost lab-reset --force replaces it with a fresh lab";
  const std::string reset = "; agenthost lab-reset makes a fresh lab of it";
  const struct {
    std::string path;
    std::string error;
    // True where the contents are not the lab's own, which Reset replaces only with force. An
    // empty file or a lab of another seed is reset without it, and the hint in the error differs
    // to match.
    bool needs_force;
  } cases[] = {
      {other_db, other_db + " is not a lab: it holds other data" + force, true},
      {text_file, text_file + " is not a lab: file is not a database" + force, true},
      {old_lab, old_lab + " is a lab made from another seed" + reset, false},
      {empty, empty + " is empty, not a lab" + reset, false},
  };
  for (const auto& bad : cases) {
    const std::string before = ReadFile(bad.path);
    std::string error;
    EXPECT_EQ(LabDatabase::Open(bad.path, &error), nullptr);
    EXPECT_EQ(error, bad.error);
    EXPECT_TRUE(ReadFile(bad.path) == before) << bad.path << " was changed by Open";
    if (bad.needs_force) {
      // Reset refuses with the same reason and destroys nothing.
      std::string refusal;
      EXPECT_FALSE(LabDatabase::Reset(bad.path, false, LabSettings(), &refusal));
      EXPECT_EQ(refusal, bad.error);
      EXPECT_TRUE(ReadFile(bad.path) == before) << bad.path << " was changed by Reset";
    }
    // Force is passed only where it is needed, so the last two cases also prove that a plain reset
    // is enough. For the text file, if SQLite rejects the copy as no database, ResetLabFile
    // renames a freshly built lab into its place.
    ASSERT_TRUE(LabDatabase::Reset(bad.path, bad.needs_force, LabSettings(), &error)) << error;
    EXPECT_NE(LabDatabase::Open(bad.path, &error), nullptr) << error;
  }
}

TEST_F(LabDatabaseTest, AnUnopenablePathFailsWithTheSystemsReason) {
  const struct {
    std::string path;
    std::string prefix;
    int system_error;
  } cases[] = {
      {PathOf("no/such/folder/lab.db"), "cannot build a lab at " + PathOf("no/such/folder/lab.db"),
       ENOENT},
      {directory_, "cannot open lab " + directory_ + ": ", EISDIR},
  };
  for (const auto& bad : cases) {
    // Cleared so that the code left by the previous case cannot pass for this one's.
    errno = 0;
    std::string error;
    EXPECT_EQ(LabDatabase::Open(bad.path, &error), nullptr);
    EXPECT_EQ(errno, bad.system_error) << bad.path;
    // Only the start is compared: in the first case the message names the build file, which is the
    // path followed by .new-, the process id and a serial number. That case counts as a missing
    // lab and fails while building, whereas the directory is turned down by the inspection.
    EXPECT_EQ(error.rfind(bad.prefix, 0), 0u) << error;
    EXPECT_NE(error.find(std::strerror(bad.system_error)), std::string::npos) << error;
  }
}

TEST_F(LabDatabaseTest, ALabThatGoesOrIsReplacedIsReportedNotMadeAnew) {
  std::filesystem::remove(lab_path_);
  errno = 0;
  std::string why;
  // The lab object outlives its file because it holds only the path, so the loss comes to light at
  // the next Connect. Connect must report it and, unlike Open, not build a new lab.
  EXPECT_EQ(lab_->Connect(&why), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_NE(why.find("cannot open lab " + lab_path_), std::string::npos) << why;
  EXPECT_FALSE(std::filesystem::exists(lab_path_));

  std::ofstream{lab_path_};  // an empty file in its place
  EXPECT_EQ(lab_->Connect(&why), nullptr);
  EXPECT_EQ(why, lab_path_ + " is no longer a lab of this seed; agenthost lab-reset makes a fresh "
                             "lab of it");
  // Still zero bytes, so the failed Connect wrote no seed into the file.
  EXPECT_EQ(std::filesystem::file_size(lab_path_), 0u);
}

TEST_F(LabDatabaseTest, OpenAndResetLeaveErrnoAsTheyFoundIt) {
  std::string error;
  // A value that no system call sets, so any trace of the inner calls would show. Opening
  // second.db meets one at once: the first look at the missing file fails with ENOENT.
  errno = 4242;
  EXPECT_NE(LabDatabase::Open(PathOf("second.db"), &error), nullptr) << error;
  EXPECT_EQ(errno, 4242);
  EXPECT_TRUE(LabDatabase::Reset(lab_path_, false, LabSettings(), &error)) << error;
  EXPECT_EQ(errno, 4242);
  // A file that is no lab is no failure of the system either.
  const std::string notes = PathOf("notes.txt");
  std::ofstream(notes) << "some notes\n";
  EXPECT_EQ(LabDatabase::Open(notes, &error), nullptr);
  EXPECT_EQ(errno, 4242);
}

TEST_F(LabDatabaseTest, ThreadsWorkOnConnectionsOfTheirOwnAtOnce) {
  // Each thread ends one user session and keeps reading while the others do.
  const std::vector<std::pair<int, int>> sessions = {
      {12, 40211}, {21, 7781}, {33, 12093}, {101, 14420}, {108, 877}, {115, 30419}, {120, 6602}};
  // The threads count failures here, since a fatal assertion would leave only the lambda and not
  // the test.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (const auto& [sid, serial] : sessions) {
    // The copies are named one by one because C++17 lambdas cannot capture structured bindings.
    threads.emplace_back([&, sid = sid, serial = serial] {
      dovin::DbConnection* connection = lab_->Connect();
      if (connection == nullptr) {
        ++failures;
        return;
      }
      for (int round = 0; round < 20; ++round) {
        dovin::RecordReader* result = connection->OpenQuery(
            "select waiting_session, holding_session from dba_waiters where waiting_session != "
            "holding_session");
        // An empty result is a failure too: waiting pairs must remain however many of the kills
        // have been done.
        if (result == nullptr || result->IsEmpty()) ++failures;
        if (result != nullptr) result->Destroy();
        // Rounds 0 to 10 read before the kill and rounds 11 to 19 after it, so reads and writes of
        // different threads can overlap.
        if (round == 10) {
          const std::string kill =
              "alter system kill session '" + std::to_string(sid) + "," + std::to_string(serial) + "'";
          if (connection->Execute(kill.c_str()) != 0) ++failures;
        }
      }
      connection->Release();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // Seven kills from 19 sessions leave 12; a higher count would mean that a thread's write was
  // lost.
  EXPECT_EQ(CountRows("v$session"), 19 - static_cast<int>(sessions.size()));
}

}  // namespace
}  // namespace agenthost
