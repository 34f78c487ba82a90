#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "agenthost/lab/lab_database.h"
#include "agenthost/lab/lab_test_support.h"

namespace agenthost {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// An SQLite handle of the test's own on path, outside the lab's code.
struct RawHandle {
  explicit RawHandle(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  }
  ~RawHandle() { sqlite3_close(db); }
  int Run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  sqlite3* db = nullptr;
};

using LabFileTest = LabTest;

TEST_F(LabFileTest, ADamagedLabIsRefusedNeverAnswered) {
  lab_.reset();
  const std::string clean = ReadBytes(lab_path_);
  const size_t page = 4096;
  ASSERT_GT(clean.size(), 8 * page);
  std::mt19937 random(13);
  std::string random_pages = clean;
  for (size_t p = 2; p * page < clean.size(); p += 3) {
    for (size_t i = 0; i < page; ++i) random_pages[p * page + i] = static_cast<char>(random());
  }
  std::string foreign_header = clean;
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
    EXPECT_TRUE(ReadBytes(lab_path_) == damage.bytes) << damage.what << ": the file was changed";
    EXPECT_FALSE(LabDatabase::Reset(lab_path_, false, LabSettings(), &error)) << damage.what;
    EXPECT_TRUE(ReadBytes(lab_path_) == damage.bytes) << damage.what << ": reset changed it";
  }
  std::string error;
  ASSERT_TRUE(LabDatabase::Reset(lab_path_, true, LabSettings(), &error)) << error;
  lab_ = LabDatabase::Open(lab_path_, &error);
  ASSERT_NE(lab_, nullptr) << error;
  EXPECT_EQ(CountRows("v$session"), 19);
}

TEST_F(LabFileTest, ResetTakesAnOldWriteAheadLabWithItsFilesAndNoStaleJournal) {
  {
    RawHandle old(lab_path_);
    ASSERT_EQ(old.Run("PRAGMA journal_mode=WAL; DELETE FROM v$session"), SQLITE_OK);
  }
  // A journal that a crash elsewhere left beside a file that was since
  // replaced must not be played into the new lab.
  WriteBytes(lab_path_ + "-journal", std::string(1024, 'j'));
  std::string error;
  ASSERT_TRUE(LabDatabase::Reset(lab_path_, false, LabSettings(), &error)) << error;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    EXPECT_FALSE(fs::exists(lab_path_ + suffix)) << suffix;
  }
  EXPECT_EQ(CountRows("v$session"), 19);
  EXPECT_EQ(QueryLab("PRAGMA journal_mode").rows[0][0], "delete");
  EXPECT_EQ(QueryLab("PRAGMA quick_check").rows[0][0], "ok");
}

TEST_F(LabFileTest, AConnectionOpenDuringAResetKeepsTheOldLabWhole) {
  Connection before = Connect();
  ASSERT_EQ(before->Execute("alter system kill session '94,2277'"), 0);
  std::string error;
  ASSERT_TRUE(LabDatabase::Reset(lab_path_, false, LabSettings(), &error)) << error;
  // The old lab, whole, on the connection made before; the new one after.
  EXPECT_EQ(Query(before.get(), "SELECT count(*) FROM v$session").rows[0][0], "18");
  EXPECT_EQ(CountRows("v$session"), 19);
  // A write on the lab that was replaced would put its journal beside the
  // new one, where the next reader would play it back into the wrong file.
  EXPECT_EQ(before->Execute("alter system kill session '12,40211'"), SQLITE_ABORT);
  EXPECT_EQ(std::string(before->LastErrorText()),
            "the lab " + lab_path_ + " was reset during the call; nothing was written");
  EXPECT_EQ(before->OpenQuery("UPDATE v$session SET status = 'X' RETURNING sid"), nullptr);
  EXPECT_FALSE(fs::exists(lab_path_ + "-journal"));
  EXPECT_EQ(CountRows("v$session WHERE sid = 12 AND status != 'X'"), 1);
}

TEST_F(LabFileTest, ReadersReadWhileAnotherConnectionWrites) {
  RawHandle writer(lab_path_);
  ASSERT_EQ(writer.Run("BEGIN IMMEDIATE; DELETE FROM v$session WHERE sid = 94"), SQLITE_OK);
  EXPECT_EQ(CountRows("v$session"), 19);  // the last committed state
  ASSERT_EQ(writer.Run("COMMIT"), SQLITE_OK);
  EXPECT_EQ(CountRows("v$session"), 18);
}

TEST_F(LabFileTest, AWaitEndsAtTheBusyTimeOutAndNamesWhoHoldsTheLab) {
  LabSettings settings;
  settings.busy_timeout_ms = 200;
  std::string error;
  std::unique_ptr<LabDatabase> lab = LabDatabase::Open(lab_path_, settings, &error);
  ASSERT_NE(lab, nullptr) << error;
  const std::string held = "database is locked: the lab was held for more than 200 ms by process " +
                           std::to_string(getpid());
  Connection connection(lab->Connect());
  ASSERT_NE(connection, nullptr);
  RawHandle holder(lab_path_);
  ASSERT_EQ(holder.Run("BEGIN EXCLUSIVE"), SQLITE_OK);
  EXPECT_EQ(connection->OpenQuery("select count(*) from v$session"), nullptr);
  EXPECT_NE(std::string(connection->LastErrorText()).find(held), std::string::npos)
      << connection->LastErrorText();
  EXPECT_EQ(connection->Execute("alter system kill session '94,2277'"), SQLITE_BUSY);
  std::string why;
  EXPECT_EQ(lab->Connect(&why), nullptr);
  EXPECT_NE(why.find(held), std::string::npos) << why;
}

// Runs body in a child process as a user who may only read the lab (the
// user nobody when the tests run as root, who may write anything); the
// child's exit status is the number of failed checks.
int AsReader(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST_F(LabFileTest, ALabThatMayOnlyBeReadServesReadsAndLeavesNothingBehind) {
  lab_.reset();
  ASSERT_EQ(chmod(directory_.c_str(), 0555), 0);
  ASSERT_EQ(chmod(lab_path_.c_str(), 0444), 0);
  const std::string path = lab_path_;
  const int failures = AsReader([&] {
    int failed = 0;
    for (int call = 0; call < 2; ++call) {  // the second call finds what the first left
      std::string error;
      std::unique_ptr<LabDatabase> lab = LabDatabase::Open(path, &error);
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
  ASSERT_EQ(chmod(directory_.c_str(), 0755), 0);
  EXPECT_EQ(failures, 0);
  for (const auto& entry : fs::directory_iterator(directory_)) {
    EXPECT_EQ(entry.path().filename().string(), "lab.db") << "left behind";
  }
}

}  // namespace
}  // namespace agenthost
