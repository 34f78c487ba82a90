/*
 * Runs workloads on two scratch labs and watches their progress from outside, through a read-only
 * SQLite connection. TwoLabs writes the configuration, and Executions reads a counter that has to
 * grow while a workload runs. One test stops running workloads; the other shows that a single lab
 * that cannot be opened keeps both from starting.
 */
#include "agenthost/command/lab_workloads.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "agenthost/test_support/test_support.h"

namespace agenthost {
namespace {

// The lab's executions so far, read beside the workload as a client would.
int64_t Executions(const std::string& lab) {
  sqlite3* db = nullptr;
  // Stays -1 when the lab cannot be opened or has no such row, so neither case passes for a count.
  int64_t value = -1;
  if (sqlite3_open_v2(lab.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM v$sysstat WHERE name = 'execute count'", -1,
                       &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}

Configuration TwoLabs(const ScratchFolder& folder, const std::string& second) {
  Configuration config;
  std::string error;
  EXPECT_TRUE(Configuration::Load(
      folder.Write("host.ini", "[data_sources]\nfirst = first.db\nsecond = " + second + "\n"),
      &config, &error))
      << error;
  return config;
}

TEST(LabWorkloadsTest, EachLabLivesOnAThreadOfItsOwnUntilAStopComes) {
  ScratchFolder folder;
  const Configuration config = TwoLabs(folder, "second.db");
  LabWorkloads workloads;
  WorkloadPace pace;
  // Speed 0 runs as fast as it can; with seconds left at 0, only the stop ends the workloads.
  pace.speed = 0;
  std::string error;
  ASSERT_TRUE(workloads.Start(config, pace, &error)) << error;
  const int64_t first = Executions(folder.path() + "/first.db");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The stop comes from another thread, as from the signal handler.
  std::thread stopper([&workloads] { workloads.RequestStop(); });
  EXPECT_TRUE(workloads.Finish(false, &error)) << error;
  stopper.join();
  EXPECT_GT(Executions(folder.path() + "/first.db"), first);
  EXPECT_GT(Executions(folder.path() + "/second.db"), 0);
}

TEST(LabWorkloadsTest, ALabThatCannotBeOpenedStartsNone) {
  ScratchFolder folder;
  const Configuration config = TwoLabs(folder, "no/such/folder/second.db");
  LabWorkloads workloads;
  std::string error;
  EXPECT_FALSE(workloads.Start(config, WorkloadPace(), &error));
  EXPECT_NE(error.find("no workload on the lab of data source second: "), std::string::npos)
      << error;
  // Without a time limit or a stop, a thread started for the first lab would keep this waiting for
  // ever. It returns because there is no thread to join.
  EXPECT_TRUE(workloads.Finish(false, &error));
}

}  // namespace
}  // namespace agenthost
