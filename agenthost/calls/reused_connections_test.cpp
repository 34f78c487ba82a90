/*
 * Checks which connections the pool keeps, which it closes, and that a kept one never serves an
 * outdated lab. Each test borrows connections from a pool over a fresh lab file, runs statements,
 * releases them, and then judges by pointer identity, by the opened and reused counters and by
 * what the next connection can see. Only a released connection can be reused, so the order of
 * Release and the next Connect matters throughout.
 */
#include "agenthost/calls/reused_connections.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "agenthost/test_support/test_support.h"
#include "host/record_reader.h"

namespace agenthost {
namespace {

// folder_ is declared before pool_, so the pool closes its idle connections before the folder
// object is destroyed.
class ReusedConnectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.path() + "/lab.db";
    std::string error;
    std::unique_ptr<LabDatabase> lab = LabDatabase::Open(path_, &error);
    ASSERT_NE(lab, nullptr) << error;
    pool_ = std::make_unique<ReusedConnections>(std::move(lab), path_);
  }

  // Whether sql answers rows on connection.
  static bool Answers(dovin::DbConnection* connection, const char* sql) {
    dovin::RecordReader* rows = connection->OpenQuery(sql);
    if (rows == nullptr) return false;
    rows->Destroy();
    return true;
  }

  // The integer that sql answers in its first row on connection, -1 when none.
  static int Count(dovin::DbConnection* connection, const char* sql) {
    // A failed query and an empty result both give -1, which no count(*) can return.
    dovin::RecordReader* rows = connection->OpenQuery(sql);
    if (rows == nullptr) return -1;
    const int count = rows->IsEof() ? -1 : std::atoi(rows->StringAt(0));
    rows->Destroy();
    return count;
  }

  ScratchFolder folder_;
  std::string path_;
  std::unique_ptr<ReusedConnections> pool_;
};

TEST_F(ReusedConnectionsTest, KeepsAConnectionThatRanOnlyQueriesForTheNextCall) {
  dovin::DbConnection* first = pool_->Connect();
  ASSERT_NE(first, nullptr);
  dovin::DbConnection* second = pool_->Connect();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Answers(first, "select count(*) from v$session"));
  // Leading blanks and capitals must not stop a query from counting as plain.
  EXPECT_TRUE(Answers(second, "  WITH s AS (select sid from v$session) select * from s"));
  first->Release();
  second->Release();
  // One connection is borrowed at a time, so the two idle ones cover all five rounds: opened stays
  // at 2 and reused reaches 5.
  for (int call = 0; call < 5; ++call) {
    dovin::DbConnection* again = pool_->Connect();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again == first || again == second);
    EXPECT_TRUE(Answers(again, "select sid from v$session"));
    again->Release();
  }
  EXPECT_EQ(pool_->opened(), 2u);
  EXPECT_EQ(pool_->reused(), 5u);
}

// The last two cases are harmless but not recognised as plain: "selection" has a letter right
// after "select", and the comment hides the keyword from a check that skips only white space. In
// doubt the connection is closed.
TEST_F(ReusedConnectionsTest, ClosesAConnectionThatMayHaveLeftStateBehind) {
  const struct {
    const char* sql;
    bool execute;
  } cases[] = {
      {"create temp table sessions(sid)", true},
      {"pragma query_only = 1", false},
      {"begin", true},
      {"selection", false},
      {"/* a comment first */ select 1", false},
  };
  size_t opened = 0;
  for (const auto& c : cases) {
    dovin::DbConnection* connection = pool_->Connect();
    ASSERT_NE(connection, nullptr);
    ++opened;
    if (c.execute) {
      connection->Execute(c.sql);
    } else if (dovin::RecordReader* rows = connection->OpenQuery(c.sql)) {
      rows->Destroy();
    }
    connection->Release();
    dovin::DbConnection* next = pool_->Connect();
    ASSERT_NE(next, nullptr);
    // Each case opens two connections, since neither is kept: the first ran the case's statement,
    // the second ends with an Execute. The pool is therefore empty when the next case begins.
    ++opened;
    EXPECT_EQ(pool_->opened(), opened) << c.sql;
    EXPECT_FALSE(Answers(next, "select * from temp.sessions")) << c.sql;
    // A write would fail here if the query_only setting had been carried over.
    EXPECT_EQ(next->Execute("create table if not exists notes(line)"), 0) << c.sql;
    next->Release();
  }
}

TEST_F(ReusedConnectionsTest, AKeptConnectionReadsTheLabThatAResetPutInPlace) {
  dovin::DbConnection* writer = pool_->Connect();
  ASSERT_NE(writer, nullptr);
  ASSERT_EQ(writer->Execute("create table notes(line)"), 0) << writer->LastErrorText();
  ASSERT_EQ(writer->Execute("alter system kill session '94,2277'"), 0) << writer->LastErrorText();
  // Execute marked this connection as not clean, so it is closed and the next Connect opens
  // another.
  writer->Release();
  // Kept with the old lab's schema and pages read.
  dovin::DbConnection* kept = pool_->Connect();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Count(kept, "select count(*) from v$session"), 18);
  EXPECT_TRUE(Answers(kept, "select * from notes"));
  kept->Release();

  std::string error;
  ASSERT_TRUE(LabDatabase::Reset(path_, false, LabSettings(), &error)) << error;
  dovin::DbConnection* again = pool_->Connect();
  ASSERT_EQ(again, kept) << "the reset left the file where it was";
  // The killed session is back, 19 instead of 18, and the notes table is gone, though the
  // connection is the same.
  EXPECT_EQ(Count(again, "select count(*) from v$session"), 19);
  EXPECT_FALSE(Answers(again, "select * from notes"));
  EXPECT_EQ(again->Execute("alter system kill session '94,2277'"), 0) << again->LastErrorText();
  again->Release();
}

TEST_F(ReusedConnectionsTest, OpensTheLabAnewOnceAnotherFileStandsAtItsPath) {
  dovin::DbConnection* before = pool_->Connect();
  ASSERT_NE(before, nullptr);
  before->Release();
  ASSERT_EQ(std::remove(path_.c_str()), 0);
  std::string why;
  // With no file to look at, Connect skips the idle list and asks the lab itself, which fails. The
  // idle connection stays in the pool until the next Connect finds a file.
  EXPECT_EQ(pool_->Connect(&why), nullptr) << "a lab gone is reported, not served from a kept file";
  EXPECT_NE(why, "");

  std::string error;
  ASSERT_TRUE(LabDatabase::Reset(path_, false, LabSettings(), &error)) << error;
  dovin::DbConnection* after = pool_->Connect();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(Count(after, "select count(*) from v$session"), 19);
  after->Release();
  // That Connect compared device and inode, found no match, and closed the old connection without
  // counting a reuse.
  EXPECT_EQ(pool_->reused(), 0u) << "the kept connection was of the file deleted";
}

}  // namespace
}  // namespace agenthost
