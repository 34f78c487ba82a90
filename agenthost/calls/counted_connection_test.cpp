#include "agenthost/calls/counted_connection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace agenthost {
namespace {

// A lab stand-in that, like a database library, leaves errno set by its own
// file work, and logs what is done to it.
class NoisyResultSet : public dovin::RecordReader {
 public:
  explicit NoisyResultSet(std::vector<std::string>* log) : log_(log) {}
  // Release is logged as well as Destroy, so that a result set given back the wrong way would show
  // up in the log if it reached the lab.
  void Release() override { log_->push_back("result set Release"); }
  int ColumnCount() override { return Noise(1); }
  // Noise(1) is always true here; the condition is there to set errno before the text is returned.
  const char* ColumnName(int) override { return Noise(1) ? "SID" : nullptr; }
  char ColumnType(int) override { return Noise(1) ? 'S' : '\0'; }
  int ColumnScale(int) override { return Noise(0); }
  int ColumnWidth(int) override { return Noise(255); }
  const char* StringAt(int) override { return Noise(1) ? "42" : nullptr; }
  const char* GetString(const char*) override { return Noise(1) ? "42" : nullptr; }
  int GetInteger(const char*) override { return Noise(42); }
  const void* RawAt(int, int* length) override {
    *length = Noise(0);
    return nullptr;
  }
  void Next() override { Noise(0); }
  int IsEof() override { return Noise(0); }
  int IsEmpty() override { return Noise(0); }
  void Destroy() override { log_->push_back("result set Destroy"); }
  const void* PacketBuffer() override { return Noise(1) ? this : nullptr; }
  int PacketLength() override { return Noise(0); }

 private:
  // Passes value through unchanged and spoils errno on the way, so a getter can do both in one
  // expression.
  int Noise(int value) {
    errno = ENOENT;
    return value;
  }
  std::vector<std::string>* log_;
};

class NoisyConnection : public dovin::DbConnection {
 public:
  // The log pointer goes on to the one result set this connection has.
  explicit NoisyConnection(std::vector<std::string>* log) : log_(log), result_set_(log) {}
  int Execute(const char* sql) override {
    errno = ENOENT;
    log_->push_back(std::string("Execute ") + sql);
    return 0;
  }
  dovin::RecordReader* OpenQuery(const char* sql) override {
    errno = ENOENT;
    log_->push_back(std::string("OpenQuery ") + sql);
    // Successful queries share the same result set object, which the connection owns; the text
    // "bad" stands for a query the lab refuses.
    return std::string(sql) == "bad" ? nullptr : &result_set_;
  }
  void Release() override { log_->push_back("connection Release"); }
  // The text does not depend on what went before: it comes back even after a successful statement.
  const char* LastErrorText() override {
    errno = ENOENT;
    return "ORA-00942: table or view does not exist";
  }

 private:
  std::vector<std::string>* log_;
  NoisyResultSet result_set_;
};

class CountedConnectionTest : public ::testing::Test {
 protected:
  CountedConnection* Connect() {
    // Booking happens before a query can run, which is why the connection is #0 and its first
    // result set #1 in the ledger's problem texts.
    connection_ = std::make_unique<CountedConnection>(
        &inner_, Handout::Booked(&ledger_, "connection", GiveBack::kRelease), &ledger_);
    return connection_.get();
  }

  // Members are destroyed from last to first. connection_ stands last so that its destructor can
  // still give back to inner_, log to log_ and report to ledger_.
  std::vector<std::string> log_;
  NoisyConnection inner_{&log_};
  ObjectLedger ledger_;
  std::unique_ptr<CountedConnection> connection_;
};

TEST_F(CountedConnectionTest, EveryOperationLeavesErrnoAsItFoundIt) {
  CountedConnection* connection = Connect();
  dovin::RecordReader* result = connection->OpenQuery("select 1");
  ASSERT_NE(result, nullptr);
  int length = 0;
  // The rows run twice on the same two objects, so the table holds calls that leave both of them
  // usable. The "bad" query is used for OpenQuery because it opens no further result set.
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"Execute", [&] { connection->Execute("alter system kill session '1,2'"); }},
      {"OpenQuery", [&] { connection->OpenQuery("bad"); }},
      {"LastErrorText", [&] { connection->LastErrorText(); }},
      {"ColumnCount", [&] { result->ColumnCount(); }},
      {"ColumnName", [&] { result->ColumnName(0); }},
      {"ColumnType", [&] { result->ColumnType(0); }},
      {"ColumnScale", [&] { result->ColumnScale(0); }},
      {"ColumnWidth", [&] { result->ColumnWidth(0); }},
      {"StringAt", [&] { result->StringAt(0); }},
      {"GetString", [&] { result->GetString("sid"); }},
      {"GetInteger", [&] { result->GetInteger("sid"); }},
      {"RawAt", [&] { result->RawAt(0, &length); }},
      {"Next", [&] { result->Next(); }},
      {"IsEof", [&] { result->IsEof(); }},
      {"IsEmpty", [&] { result->IsEmpty(); }},
      {"PacketBuffer", [&] { result->PacketBuffer(); }},
      {"PacketLength", [&] { result->PacketLength(); }},
  };
  for (const auto& [name, operation] : operations) {
    // Starting from 0 catches an errno leaked from the lab, starting from EACCES one that was
    // cleared instead of restored.
    for (int before : {0, EACCES}) {
      errno = before;
      operation();
      EXPECT_EQ(errno, before) << name;
    }
  }
}

TEST_F(CountedConnectionTest, ResultSetsAndConnectionAreBookedAndGivenBackOnce) {
  CountedConnection* connection = Connect();
  dovin::RecordReader* result = connection->OpenQuery("select 1");
  // A refused query returns nullptr and sets no reason of the host's own, so LastErrorText on the
  // next line passes on the lab's text.
  EXPECT_EQ(connection->OpenQuery("bad"), nullptr);
  EXPECT_STREQ(connection->LastErrorText(), "ORA-00942: table or view does not exist");
  EXPECT_EQ(result->GetInteger("sid"), 42);
  // The result set goes before the connection. That is the order which leaves the ledger balanced;
  // the next test shows the other one.
  result->Destroy();
  connection->Release();
  EXPECT_TRUE(ledger_.Balanced());
  EXPECT_EQ(ledger_.ObtainedCount("result set"), 1) << "a failed query books nothing";
  EXPECT_EQ(log_, (std::vector<std::string>{"OpenQuery select 1", "OpenQuery bad",
                                            "result set Destroy", "connection Release"}));

  // The wrapper's destructor disposes of leftovers. Both objects are already given back, so the
  // log must stay at the four entries checked above.
  connection_.reset();
  EXPECT_EQ(log_.size(), 4u) << "nothing is given back to the lab twice";
}

TEST_F(CountedConnectionTest, AnEarlyReleaseWaitsForTheResultSetAndIsRecorded) {
  CountedConnection* connection = Connect();
  dovin::RecordReader* result = connection->OpenQuery("select 1");
  // The result set is still open, so the release is noted but held back from the lab until
  // result->Destroy() below.
  connection->Release();
  EXPECT_EQ(log_.back(), "OpenQuery select 1") << "the lab's connection is still in use";
  // Once released, the wrapper refuses calls itself. Neither "select 2" nor "commit" appears in
  // the lab's log, and each refusal adds a line to the problems.
  EXPECT_EQ(connection->OpenQuery("select 2"), nullptr);
  EXPECT_EQ(connection->Execute("commit"), SQLITE_MISUSE);
  EXPECT_STREQ(connection->LastErrorText(), "") << "a text, as when memory runs out";
  // Closing the last open result set triggers the postponed release, hence "connection Release"
  // straight after "result set Destroy".
  result->Destroy();
  EXPECT_EQ(log_, (std::vector<std::string>{"OpenQuery select 1", "result set Destroy",
                                            "connection Release"}));
  EXPECT_EQ(ledger_.Problems(),
            (std::vector<std::string>{"connection: released while a result set is open",
                                      "connection: OpenQuery after Release",
                                      "connection: Execute after Release",
                                      "connection: LastErrorText after Release"}));
}

TEST_F(CountedConnectionTest, WhatThePluginLeavesIsGivenBackToTheLabAtTheEnd) {
  CountedConnection* connection = Connect();
  dovin::RecordReader* result = connection->OpenQuery("select 1");
  result->Release();  // the wrong way for a result set
  // The wrong Release did not close the result set: it can still be read, and the problem list
  // below has no entry for this use.
  EXPECT_EQ(result->IsEof(), 0);
  connection_.reset();
  // The lab gets a Destroy, never the plug-in's Release, and gets it before its connection is
  // released.
  EXPECT_EQ(log_, (std::vector<std::string>{"OpenQuery select 1", "result set Destroy",
                                            "connection Release"}));
  // Objects not given back are listed first, by number, followed by the one given back the wrong
  // way. The result set appears in both groups, since a wrong Release does not count as its
  // Destroy.
  EXPECT_EQ(ledger_.Problems(),
            (std::vector<std::string>{"connection #0 given back 0 times with Release",
                                      "result set #1 given back 0 times with Destroy",
                                      "result set #1 given back with Release instead of Destroy"}));
}

TEST_F(CountedConnectionTest, NoSqlFailsWithTheHostsOwnReason) {
  CountedConnection* connection = Connect();
  // A null statement is stopped in the wrapper, which keeps its own reason for LastErrorText
  // because the lab has none for a call it never saw.
  EXPECT_EQ(connection->OpenQuery(nullptr), nullptr);
  EXPECT_STREQ(connection->LastErrorText(), "no SQL statement given");
  EXPECT_EQ(connection->Execute(nullptr), SQLITE_ERROR) << "as the lab answers a missing statement";
  EXPECT_TRUE(log_.empty()) << "the lab never sees a missing statement";
  // A statement that reaches the lab drops the host's own reason, so the next LastErrorText asks
  // the lab again.
  EXPECT_EQ(connection->Execute("commit"), 0);
  EXPECT_STREQ(connection->LastErrorText(), "ORA-00942: table or view does not exist");
  connection->Release();
}

}  // namespace
}  // namespace agenthost
