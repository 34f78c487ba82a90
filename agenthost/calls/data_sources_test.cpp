/*
 * Checks how DataSources::Open reports a lab it cannot open, above all that busy follows from a
 * lock and not from an old errno. The fixture makes a real lab in a scratch folder; the test then
 * opens it, or a file that is no lab, with and without a second SQLite connection holding it. Find
 * must agree with the outcome of Open.
 */
#include "agenthost/calls/data_sources.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>

#include "agenthost/test_support/test_support.h"

namespace agenthost {
namespace {

class DataSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lab_ = folder_.path() + "/lab.db";
    std::string error;
    ASSERT_TRUE(LabDatabase::Reset(lab_, false, LabSettings(), &error)) << error;
  }

  Configuration Config(const std::string& lab_file) {
    Configuration config;
    std::string error;
    // A bare name such as lab.db has to lead to the scratch folder, where host.ini is written too.
    // The short busy time-out keeps the locked cases quick.
    EXPECT_TRUE(Configuration::Load(
        folder_.Write("host.ini", "[data_sources]\nagentsvr = " + lab_file +
                                      "\n[lab]\nbusy_timeout_ms = 100\n"),
        &config, &error))
        << error;
    return config;
  }

  ScratchFolder folder_;
  std::string lab_;
};

// The busy outcome is the lab's, never an errno that was left from before.
TEST_F(DataSourcesTest, SaysBusyOnlyWhenAnotherConnectionHeldTheLab) {
  folder_.Write("other.db", "this is no database at all, just text that SQLite refuses");
  const struct {
    const char* lab_file;
    bool held;
    int errno_before;
    bool opened, busy;
    const char* error;
  } cases[] = {
      {"other.db", false, EBUSY, false, false, "is not a lab"},
      {"lab.db", true, 0, false, true, "database is locked"},
      {"lab.db", true, ENOENT, false, true, "database is locked"},
      {"lab.db", false, EBUSY, true, false, ""},
  };
  for (const auto& c : cases) {
    const Configuration config = Config(c.lab_file);
    sqlite3* holder = nullptr;
    if (c.held) {
      // A connection that keeps the lab to itself shuts readers out too.
      ASSERT_EQ(sqlite3_open(lab_.c_str(), &holder), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                             nullptr, nullptr),
                SQLITE_OK);
    }
    DataSources sources;
    std::string error;
    // Starts as the opposite of what is expected, so the check fails if Open leaves it unwritten.
    bool busy = !c.busy;
    // Set last before Open, as the calls above may change errno themselves.
    errno = c.errno_before;
    EXPECT_EQ(sources.Open(config, &error, &busy), c.opened) << c.lab_file << ": " << error;
    // Closing ends the exclusive lock, so the next case finds the lab free. With no holder the
    // pointer is null, which SQLite accepts.
    sqlite3_close(holder);
    EXPECT_EQ(busy, c.busy) << c.lab_file << " with errno " << c.errno_before << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(sources.Find("agentsvr") != nullptr, c.opened);
  }
}

}  // namespace
}  // namespace agenthost
