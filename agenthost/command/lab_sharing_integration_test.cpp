// Processes that share one lab, as users of one database do.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "agenthost/test_support/test_support.h"

namespace agenthost {
namespace {

// How long the writer writes. A test with a bounded time: three seconds by
// default keep CI short while covering hundreds of calls and commits;
// AGENTHOST_WRITER_SECONDS=30 runs the full half-minute by hand.
std::chrono::seconds WriterTime() {
  const char* seconds = std::getenv("AGENTHOST_WRITER_SECONDS");
  const int value = seconds != nullptr ? std::atoi(seconds) : 0;
  return std::chrono::seconds(value > 0 ? value : 3);
}

TEST(LabSharingTest, ReadersInEightProcessesNeverFailWhileAnotherWrites) {
  ScratchFolder folder;
  const std::string lab = folder.path() + "/lab.db";
  // Readers wait at most a second, less than the writer holds its lock.
  const std::string config = folder.Write(
      "host.ini", "[data_sources]\nagentsvr = lab.db\n[lab]\nbusy_timeout_ms = 1000\n");
  ASSERT_EQ(RunAgenthost({"--config", config, "lab-reset"}, lab, folder).status, 0);

  const auto end = std::chrono::steady_clock::now() + WriterTime();
  std::atomic<int> commits{0};
  std::thread writer([&] {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(lab.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 10000);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE writer_log (at INTEGER)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    while (std::chrono::steady_clock::now() < end) {
      // A batch that holds the write lock for longer than a reader waits.
      ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
          << sqlite3_errmsg(db);
      const auto batch_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
      while (std::chrono::steady_clock::now() < batch_end) {
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO writer_log VALUES (1)", nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK)
          << sqlite3_errmsg(db);
      ++commits;
    }
    sqlite3_close(db);
  });

  std::atomic<int> reads{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 8; ++r) {
    readers.emplace_back([&] {
      ScratchFolder own;  // for this process's output
      while (std::chrono::steady_clock::now() < end) {
        const CommandRun run = RunAgenthost({"--config", config, "call", "1011"}, lab, own);
        EXPECT_EQ(run.status, 0) << run.err;
        ASSERT_NE(run.out.find("mf_GetSession (1011): result 0"), std::string::npos)
            << run.out << run.err;
        EXPECT_NE(run.out.find(", 19 rows"), std::string::npos) << run.out;
        ++reads;
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  writer.join();
  EXPECT_GT(commits.load(), 0);
  EXPECT_GT(reads.load(), 8);
  std::cout << reads.load() << " reads in 8 processes beside " << commits.load() << " commits\n";
}

// Four processes end sessions and four read while resets run in a loop:
// every kill is done and said so, or refused because a kill before it
// ended the session; no call fails for the reset's sake.
TEST(LabSharingTest, KillsAndReadsDuringResetsAreEachDoneOrRefusedWhole) {
  ScratchFolder folder;
  const std::string lab = folder.path() + "/lab.db";
  ASSERT_EQ(RunAgenthost({"lab-reset"}, lab, folder).status, 0);
  const auto end = std::chrono::steady_clock::now() + WriterTime();
  std::atomic<int> resets{0};
  std::thread resetter([&] {
    ScratchFolder own;
    while (std::chrono::steady_clock::now() < end) {
      const CommandRun run = RunAgenthost({"lab-reset"}, lab, own);
      EXPECT_EQ(run.status, 0) << run.err;
      ++resets;
    }
  });
  const char* const sessions[][2] = {{"57", "3318"}, {"63", "1142"}, {"72", "5530"}, {"85", "9981"}};
  std::atomic<int> done{0};
  std::atomic<int> refused{0};
  std::vector<std::thread> callers;
  for (const auto& session : sessions) {
    callers.emplace_back([&] {
      ScratchFolder own;
      const std::vector<std::string> kill = {"call", "1017", std::string("sid=") + session[0],
                                             std::string("serial#=") + session[1]};
      while (std::chrono::steady_clock::now() < end) {
        const CommandRun run = RunAgenthost(kill, lab, own);
        if (run.status == 0) {
          ++done;
        } else {
          ++refused;
          EXPECT_NE(run.err.find("ORA-00030"), std::string::npos) << run.out << run.err;
        }
      }
    });
  }
  for (int r = 0; r < 4; ++r) {
    callers.emplace_back([&] {
      ScratchFolder own;
      while (std::chrono::steady_clock::now() < end) {
        const CommandRun run = RunAgenthost({"call", "1011"}, lab, own);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("mf_GetSession (1011): result 0"), std::string::npos)
            << run.out << run.err;
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  resetter.join();
  EXPECT_GT(done.load(), 0);
  EXPECT_GT(resets.load(), 0);
  std::cout << done.load() << " kills done, " << refused.load() << " refused, beside "
            << resets.load() << " resets\n";
  // Nothing of a reset is left beside the lab: no journal, and the log is
  // emptied by the last connection to close. Processes that close at the
  // same moment may each see the other and leave that to a later one, so
  // one more call closes last, alone.
  EXPECT_EQ(RunAgenthost({"call", "1003"}, lab, folder).status, 0);
  EXPECT_FALSE(std::filesystem::exists(lab + "-journal"));
  EXPECT_EQ(ReadFile(lab + "-wal"), "");
}

TEST(LabSharingTest, ABusyLabHasItsOwnStatusAndLineNotBadInput) {
  ScratchFolder folder;
  const std::string lab = folder.path() + "/lab.db";
  const std::string config = folder.Write(
      "host.ini", "[data_sources]\nagentsvr = lab.db\n[lab]\nbusy_timeout_ms = 100\n");
  ASSERT_EQ(RunAgenthost({"--config", config, "lab-reset"}, lab, folder).status, 0);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(lab.c_str(), &holder), SQLITE_OK);
  // A connection that keeps the lab to itself, as no connection of the
  // host's does, shuts readers out too.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--config", config, "call", "1011"},
        std::vector<std::string>{"--config", config, "lab-reset"}}) {
    const CommandRun run = RunAgenthost(words, lab, folder);
    EXPECT_EQ(run.status, 4) << words.back() << ": " << run.err;
    EXPECT_NE(run.err.find("database is locked"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("held by process " + std::to_string(getpid())), std::string::npos)
        << run.err;
  }
  sqlite3_close(holder);
  EXPECT_EQ(RunAgenthost({"--config", config, "call", "1011"}, lab, folder).status, 0);
}

}  // namespace
}  // namespace agenthost
