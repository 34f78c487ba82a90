/*
 * Runs catalogue entries against a fake host whose database answers scripted tables for exact
 * statement texts. The tests script the answers, make the call and then compare what the host
 * recorded: the writer's calls, the data sources asked for, the statements sent and the ledger of
 * objects obtained and given back. The fixture's tests cover results and the choice of source and
 * variant, while a parameterised suite covers the failures.
 */
#include "queries/catalog_query.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "queries/default_data_source.h"
#include "queries/monitor_queries.h"
#include "testing/expected_replies.h"
#include "testing/fake_host.h"
#include "testing/function_case.h"
#include "testing/pending_error.h"
#include "testing/table_reader.h"
#include "testing/test_data_source.h"

namespace dovin {
namespace {

using testing::Calls;
using testing::Param;

const std::string kDefault = testing::kTestDefaultDataSource;

// Stands in as the answer to several entries, not just the sessions one: whatever columns a result
// has are packed, so they need not match the statement's own.
testing::Table Sessions() {
  testing::Table table;
  table.columns = {{"SID", 'I', 22, 0}, {"STATUS", 'S', 8, 0}};
  table.rows = {{"12", "ACTIVE"}, {"40", "INACTIVE"}};
  return table;
}

// Sessions() as the writer records it: both column declarations first, then the values row by row.
// The integer column's values pass through AddString as well, so SID 12 appears as
// "AddString(12)".
const Calls kSessionCalls = {"AddField(SID,I,22,0)", "AddField(STATUS,S,8,0)",
                             "AddString(12)",        "AddString(ACTIVE)",
                             "AddString(40)",        "AddString(INACTIVE)"};

// The statement in the form in which the fake database logs it, for comparison with
// database.log().
std::string Sent(CatalogEntry entry, int variant) {
  return testing::Sent(MonitorQueryText(entry, variant));
}

class CatalogQueryTest : public ::testing::Test {
 protected:
  // The default data source is state of the whole process, so it is set anew for each test instead
  // of relying on what an earlier one left.
  void SetUp() override {
    SetDefaultDataSource(testing::kTestDefaultDataSource);
    // A name outside this list gets no connection from the fake host.
    context.data_sources = {"ora1", kDefault};
  }

  int32_t Run(const std::vector<Param>& params, CatalogEntry entry) {
    testing::TableReader request(testing::RequestTable(params));
    // A leftover system error would replace the code and lead the text of an error reply, so it is
    // cleared right before the call.
    testing::SetPendingSystemError(0);
    return RunCatalogQuery(&context, &request, &reply, entry);
  }

  // Shared by all calls to Run within a test, so its logs gather one entry after another across
  // them.
  testing::FakeCallContext context;
  testing::MemoryWriter reply;
};

TEST_F(CatalogQueryTest, PacksTheResultThenDestroysItBeforeReleasing) {
  context.database.OnQuery(MonitorQueryText(CatalogEntry::kSessions, 0), Sessions());

  // Version 10 lies just above the legacy range and so takes variant 0, the text scripted above.
  EXPECT_EQ(Run({{"data_source", "ora1"}, {"version", 10}}, CatalogEntry::kSessions), 0);

  EXPECT_EQ(reply.calls(), kSessionCalls);
  EXPECT_EQ(context.database.log(), Calls{Sent(CatalogEntry::kSessions, 0)});
  EXPECT_EQ(context.requested_data_sources, Calls{"ora1"});
  // The result set has to go before the connection that gave it. The numbers count the objects in
  // the order in which they were obtained.
  const Calls events = {"obtain connection#0", "obtain result set#1", "Destroy result set#1",
                        "Release connection#0"};
  EXPECT_EQ(context.ledger.events(), events);
  EXPECT_TRUE(context.ledger.Balanced());
}

TEST_F(CatalogQueryTest, ResultWithoutRowsIsNoFailure) {
  testing::Table empty = Sessions();
  empty.rows.clear();
  context.database.OnQuery(MonitorQueryText(CatalogEntry::kLockCounts, 0), empty);

  EXPECT_EQ(Run({{"data_source", "ora1"}}, CatalogEntry::kLockCounts), 0);

  // The columns are declared even without rows, so an empty result keeps its shape and returns 0.
  EXPECT_EQ(reply.calls(), (Calls{"AddField(SID,I,22,0)", "AddField(STATUS,S,8,0)"}));
  EXPECT_TRUE(context.ledger.Balanced());
}

TEST_F(CatalogQueryTest, MissingOrEmptyDataSourceMeansTheDefault) {
  context.database.OnQuery(MonitorQueryText(CatalogEntry::kConnectionCounts, 0), Sessions());
  EXPECT_EQ(Run({}, CatalogEntry::kConnectionCounts), 0);
  EXPECT_EQ(Run({{"data_source", ""}}, CatalogEntry::kConnectionCounts), 0);
  EXPECT_EQ(Run({{"data_source", "ora1"}}, CatalogEntry::kConnectionCounts), 0);
  // One name for each of the three calls, in order: absent and empty both turn into the default
  // before the host is asked.
  EXPECT_EQ(context.requested_data_sources, (Calls{kDefault, kDefault, "ora1"}));
  EXPECT_TRUE(context.ledger.Balanced());
}

TEST_F(CatalogQueryTest, VersionChoosesTheVariant) {
  // This entry has a different text for each variant. An entry that uses one text for both could
  // not show which variant was chosen.
  context.database.OnQuery(MonitorQueryText(CatalogEntry::kCpuRatio, 0), Sessions());
  context.database.OnQuery(MonitorQueryText(CatalogEntry::kCpuRatio, 1), Sessions());
  // The cases sit on the edges of the range 1 to 9: 1 and 9 take variant 1, while 0, 10, -1 and a
  // missing version take variant 0.
  struct Case {
    std::vector<Param> request;
    int variant;
  } cases[] = {{{}, 0},
               {{{"version", 0}}, 0},
               {{{"version", 1}}, 1},
               {{{"version", 9}}, 1},
               {{{"version", 10}}, 0},
               {{{"version", -1}}, 0}};
  Calls expected;
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.request, CatalogEntry::kCpuRatio), 0);
    expected.push_back(Sent(CatalogEntry::kCpuRatio, c.variant));
  }
  EXPECT_EQ(context.database.log(), expected);
  EXPECT_TRUE(context.ledger.Balanced());
}

// One way to fail: the request and a change to the fake host, then what each recorder must hold
// afterwards. A null setup leaves the host as it is.
struct FailureCase : testing::NamedCase {
  std::vector<Param> request;
  std::function<void(testing::FakeCallContext&)> setup;
  Calls data_sources_asked;
  Calls statements;
  Calls events;
  Calls reply;
};

class CatalogQueryFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CatalogQueryFailureTest, PacksTheErrorReplyAndGivesEverythingBack) {
  const FailureCase& c = GetParam();
  SetDefaultDataSource(testing::kTestDefaultDataSource);
  testing::FunctionCall call;
  testing::FakeCallContext& context = call.context;
  context.data_sources = {"ora1", kDefault};
  // Runs after the sources are listed, so that a case can take them away again.
  if (c.setup) c.setup(context);

  // Fixes the entry, which leaves a function of context, request and reply for call.Run to invoke.
  const AgentFunction buffer_hit = [](CallContext* context, RecordReader* request,
                                      RecordWriter* reply) {
    return RunCatalogQuery(context, request, reply, CatalogEntry::kBufferHit);
  };
  EXPECT_EQ(call.Run(buffer_hit, c.request), -1);

  EXPECT_EQ(call.reply.calls(), c.reply);
  EXPECT_EQ(context.requested_data_sources, c.data_sources_asked);
  EXPECT_EQ(context.database.log(), c.statements);
  EXPECT_EQ(context.ledger.events(), c.events);
  EXPECT_TRUE(context.ledger.Balanced());
}

// The error text is asked for while the connection is still held. No result set appears, because
// the failed query gave none to destroy.
const Calls kConnectedAndFailed = {"obtain connection#0", "LastErrorText", "Release connection#0"};

// Without a connection nothing is sent and nothing has to be given back, hence the empty statement
// and event lists. Clearing the sources makes even the default fail, and the reply then names it.
// kBufferHit has one text for both variants, so version 9 leads to the same statement as no
// version.
INSTANTIATE_TEST_SUITE_P(
    Failures, CatalogQueryFailureTest,
    ::testing::Values(
        FailureCase{"NoConnectionForTheNamedSource",
                    {{"data_source", "gone"}},
                    nullptr,
                    {"gone"},
                    {},
                    {},
                    testing::ConnectionUnavailableReply("gone")},
        FailureCase{"NoConnectionForTheDefault",
                    {{"version", 9}},
                    [](auto& c) { c.data_sources.clear(); },
                    {kDefault},
                    {},
                    {},
                    testing::ConnectionUnavailableReply(kDefault)},
        FailureCase{"QueryFailsWithText",
                    {{"data_source", "ora1"}},
                    [](auto& c) { c.database.SetErrorText("ORA-01031: insufficient privileges"); },
                    {"ora1"},
                    {Sent(CatalogEntry::kBufferHit, 0)},
                    kConnectedAndFailed,
                    testing::StatementFailedReply("ORA-01031: insufficient privileges")},
        FailureCase{"QueryFailsWithoutText",
                    {{"data_source", "ora1"}, {"version", 9}},
                    [](auto& c) { c.database.SetErrorText(std::nullopt); },
                    {"ora1"},
                    {Sent(CatalogEntry::kBufferHit, 1)},
                    kConnectedAndFailed,
                    testing::StatementFailedReply("")}),
    testing::CaseName());

TEST_F(CatalogQueryTest, FillsAnyWriterItIsGiven) {
  testing::Table waiters;
  waiters.columns = {{"WAITING_SESSION", 'I', 22, 0}, {"HOLDING_SESSION", 'I', 22, 0}};
  waiters.rows = {{"12", "40"}, {"40", "12"}};
  context.database.OnQuery(MonitorQueryText(CatalogEntry::kWaiters, 0), waiters);
  RecordWriter* temporary = context.pack.CreateWriter(2);
  testing::TableReader request(testing::RequestTable({}));

  testing::SetPendingSystemError(0);
  EXPECT_EQ(RunCatalogQuery(&context, &request, temporary, CatalogEntry::kWaiters), 0);

  // The writer just created, seen as the recording type so that its tables can be read back.
  const testing::MemoryWriter& written = *context.pack.writers.front();
  ASSERT_EQ(written.tables().size(), 1u);
  EXPECT_EQ(written.tables()[0].columns.size(), 2u);
  EXPECT_EQ(written.tables()[0].rows, waiters.rows);
  EXPECT_TRUE(reply.calls().empty());
  // The call only fills the writer and leaves it with its caller, so it is given back here before
  // the balance is checked.
  temporary->Release();
  EXPECT_TRUE(context.ledger.Balanced());
}

}  // namespace
}  // namespace dovin
