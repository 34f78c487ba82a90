/*
 * Runs mf_GetDLSession against a fake host whose database is scripted by SQL text and whose
 * writers log their calls. The helpers build both the scripted tables and the expected writer
 * calls from the same made-up session details, so the two sides agree. One parameterised test then
 * compares the result, the reply, the statements sent, the data sources asked for and the order in
 * which resources go back. A separate test checks the order in which the waiters' columns are
 * read.
 */
#include "deadlock/deadlock_function.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "queries/default_data_source.h"
#include "testing/expected_replies.h"
#include "testing/fake_host.h"
#include "testing/function_case.h"
#include "testing/gbk.h"
#include "testing/pending_error.h"
#include "testing/table_reader.h"
#include "testing/test_data_source.h"

namespace dovin {
namespace {

using testing::Calls;
using testing::Gbk;
using testing::Joined;
using testing::Param;
using testing::Sent;
using Edges = std::vector<std::pair<int, int>>;

// The fake database is scripted by this text and its log compared with it, so a change to the
// waiters statement must be made here too.
const std::string kWaitersSql =
    "select waiting_session, holding_session from dba_waiters where waiting_session != "
    "holding_session";
const std::string kOraError = "ORA-00942: table or view does not exist";
const std::string kDefault = testing::kTestDefaultDataSource;

testing::Table WaitersTable(const Edges& edges) {
  testing::Table table;
  table.columns = {{"WAITING_SESSION", 'I'}, {"HOLDING_SESSION", 'I'}};
  for (const auto& [waiting, holding] : edges) {
    table.rows.push_back({std::to_string(waiting), std::to_string(holding)});
  }
  return table;
}

// What the detail query tells of a session; its texts are GBK bytes.
struct Detail {
  int serial;
  int spid;
  // Seven entries in the order of the last seven columns of DetailTable, as the helpers match them
  // by position only.
  std::vector<std::string> texts;  // username ... host_address
};

// Most values are derived from the sid, so that a row of the wrong session shows up: session 7 has
// serial 107, spid 4007 and username U7.
Detail DetailOf(int sid) {
  const std::string n = std::to_string(sid);
  return {100 + sid, 4000 + sid,
          {"U" + n, Gbk(u8"财务机") + n, "prog" + n, "update t set x = " + n, "ACTIVE",
           "dbhost", "10.0.0.5"}};
}

testing::Table DetailTable(int sid, bool vanished = false) {
  testing::Table table;
  table.columns = {{"SID", 'I'},      {"SERIAL#", 'I'},     {"SPID", 'S'},
                   {"USERNAME", 'S'}, {"MACHINE", 'S'},     {"PROGRAM", 'S'},
                   {"SQL_TEXT", 'S'}, {"STATUS", 'S'},      {"HOST_NAME", 'S'},
                   {"HOST_ADDRESS", 'S'}};
  if (vanished) return table;
  const Detail d = DetailOf(sid);
  std::vector<testing::Cell> row = {std::to_string(sid), std::to_string(d.serial),
                                    std::to_string(d.spid)};
  for (const std::string& text : d.texts) row.push_back(text);
  table.rows.push_back(row);
  return table;
}

// The writer calls expected for one member: Row(2, 3) starts with the integers 2, 3, 103 and 4003,
// then come the seven texts. The order has to be that of the declared fields, as the values carry
// no names.
Calls Row(int id, int sid) {
  const Detail d = DetailOf(sid);
  Calls row = {"AddInteger(" + std::to_string(id) + ")", "AddInteger(" + std::to_string(sid) + ")",
               "AddInteger(" + std::to_string(d.serial) + ")",
               "AddInteger(" + std::to_string(d.spid) + ")"};
  for (const std::string& text : d.texts) row.push_back("AddString(" + text + ")");
  return row;
}

// Cycle number and session are still known from the graph; the two other numbers become -1 and the
// seven texts a dash.
Calls VanishedRow(int id, int sid) {
  Calls row = {"AddInteger(" + std::to_string(id) + ")", "AddInteger(" + std::to_string(sid) + ")",
               "AddInteger(-1)", "AddInteger(-1)"};
  row.insert(row.end(), 7, "AddString(-)");
  return row;
}

// The statements in the order sent: the waiters first, then one detail query per reported member,
// repeated for a session in several cycles. Pass false for waiters when the first connection
// already fails.
std::vector<std::string> Queries(const std::vector<int>& detail_sids, bool waiters = true) {
  std::vector<std::string> log;
  if (waiters) log.push_back(Sent(kWaitersSql));
  for (int sid : detail_sids) log.push_back(Sent(testing::SessionDetailQuery(sid)));
  return log;
}

// Scripts the waiters and a detail row for every session among them.
void Script(testing::FakeCallContext& context, const Edges& edges) {
  context.database.OnQuery(kWaitersSql, WaitersTable(edges));
  for (const auto& [waiting, holding] : edges) {
    context.database.OnQuery(testing::SessionDetailQuery(waiting), DetailTable(waiting));
    context.database.OnQuery(testing::SessionDetailQuery(holding), DetailTable(holding));
  }
}

const Edges kPair = {{3, 7}, {7, 3}};
// Four edges with two cycles, 1-2-3 and 3-1. Sessions 1 and 3 belong to both, so the reply has 3 +
// 2 = 5 rows.
const Edges kFiveRows = {{1, 2}, {1, 3}, {2, 3}, {3, 1}};

struct DeadlockCase : testing::NamedCase {
  std::vector<Param> request;
  // May be empty: WaitersQueryFails leaves the waiters statement unscripted, which makes the query
  // fail.
  std::function<void(testing::FakeCallContext&, testing::MemoryWriter&)> setup;
  std::vector<std::string> queries;
  // One entry for the waiters, and a second for the details only once a cycle is found.
  std::vector<std::string> data_sources_asked;
  Calls reply;
  int32_t result;
};

// Success when every result set was destroyed before its connection went back.
::testing::AssertionResult ResultSetsGoBeforeTheirConnection(
    const std::vector<std::string>& events) {
  std::set<std::string> open;
  for (const std::string& event : events) {
    // Cuts 7 characters here and 8 below, the lengths of "obtain " and "Destroy ", so that both
    // leave the same name, such as result set#2.
    if (event.rfind("obtain result set#", 0) == 0) open.insert(event.substr(7));
    if (event.rfind("Destroy result set#", 0) == 0) open.erase(event.substr(8));
    if (event.rfind("Release connection#", 0) == 0 && !open.empty()) {
      return ::testing::AssertionFailure() << *open.begin() << " open at " << event;
    }
  }
  return ::testing::AssertionSuccess();
}

// The temporary writer was begun, ended before it was read back, its bytes
// taken (to be freed) and then released; its reader was never given back.
void ExpectTemporaryWriterUsedInOrder(const testing::MemoryWriter& writer) {
  const Calls& calls = writer.calls();
  // Begin, End, ToReader, Buffer and Release make five. Asserted, because size() - 2 below would
  // wrap around on a log of fewer than two calls.
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(calls.front(), "Begin");
  const auto end = std::find(calls.begin(), calls.end(), "End");
  const auto to_reader = std::find(calls.begin(), calls.end(), "ToReader");
  // A missing End fails here, as find then returns the end of the log; a missing ToReader is
  // caught by the count below.
  EXPECT_TRUE(end < to_reader);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ToReader"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Buffer"), 1);
  EXPECT_EQ(calls[calls.size() - 2], "Buffer");
  EXPECT_EQ(calls.back(), "Release");
  EXPECT_EQ(writer.to_reader_given_back(), 0);
}

class DeadlockReportTest : public ::testing::TestWithParam<DeadlockCase> {};

TEST_P(DeadlockReportTest, RepliesAndGivesEverythingBack) {
  const DeadlockCase& c = GetParam();
  SetDefaultDataSource(testing::kTestDefaultDataSource);
  testing::FunctionCall call;
  testing::FakeCallContext& context = call.context;
  const testing::MemoryWriter& reply = call.reply;
  // The name "gone" is not listed, so asking for it yields no connection.
  context.data_sources = {"ora1", kDefault};
  context.database.SetErrorText(kOraError);
  if (c.setup) c.setup(context, call.reply);

  EXPECT_EQ(call.Run(mf_GetDLSession, c.request), c.result);

  EXPECT_EQ(reply.calls(), c.reply);
  EXPECT_EQ(context.database.log(), c.queries);
  EXPECT_EQ(context.requested_data_sources, c.data_sources_asked);
  // Run has returned by now and the function's own handles are gone, so the ledger must balance
  // whichever way the function left.
  EXPECT_TRUE(context.ledger.Balanced());
  EXPECT_TRUE(ResultSetsGoBeforeTheirConnection(context.ledger.events()));
  // Exactly one writer is asked for, of kind 2, even when the host gives none.
  EXPECT_EQ(context.pack.writer_kinds, std::vector<int>{2});
  if (context.pack.gives_writer) {
    ASSERT_EQ(context.pack.writers.size(), 1u);
    ExpectTemporaryWriterUsedInOrder(*context.pack.writers.front());
  }
}

const std::vector<Param> kOra1 = {{"data_source", "ora1"}, {"version", 10}};

// Reading both columns inside the argument list of AddEdge would leave their order unspecified.
// Only a trace can tell, since the graph comes out the same either way.
TEST(DeadlockReport, ReadsEachWaiterBeforeTheSessionItWaitsFor) {
  SetDefaultDataSource(testing::kTestDefaultDataSource);
  testing::FakeCallContext context;
  context.data_sources = {"ora1"};
  Script(context, kPair);
  std::vector<std::string> reads;
  context.TraceReadsTo(&reads);
  testing::TableReader request(testing::RequestTable(kOra1));
  testing::MemoryWriter reply;

  EXPECT_EQ(mf_GetDLSession(&context, &request, &reply), 0);

  const std::vector<std::string> expected = {
      "GetInteger(waiting_session)", "GetInteger(holding_session)",
      "GetInteger(waiting_session)", "GetInteger(holding_session)"};
  EXPECT_EQ(reads, expected);
}

// Without a cycle the reply has the fields, no rows and result 0. Repeated edges add no second
// cycle, and each further cycle takes the next Id, with a shared session queried once per cycle. A
// failure after the fields were declared appends its error to what the reply already holds.
INSTANTIATE_TEST_SUITE_P(
    Deadlocks, DeadlockReportTest,
    ::testing::Values(
        DeadlockCase{"NoWaiters", kOra1, [](auto& c, auto&) { Script(c, {}); }, Queries({}),
                     {"ora1"}, testing::DeadlockReportFields(), 0},
        DeadlockCase{"WaitersWithoutCycle", kOra1,
                     [](auto& c, auto&) { Script(c, {{1, 2}}); }, Queries({}), {"ora1"},
                     testing::DeadlockReportFields(), 0},
        DeadlockCase{"NoConnectionForWaiters", {{"data_source", "gone"}},
                     [](auto& c, auto&) { Script(c, kPair); }, Queries({}, false), {"gone"},
                     testing::CopiedGeneralErrorReply(Gbk(u8"系统忙(数据库连接[") + "gone" +
                                      Gbk(u8"]无法获取)")),
                     -1},
        DeadlockCase{"WaitersQueryFails", kOra1, nullptr, Queries({}), {"ora1"},
                     testing::CopiedGeneralErrorReply(Gbk(u8"执行SQL语句失败[") + kOraError + "]"), -1},
        DeadlockCase{"TwoWaitingForEachOther", kOra1, [](auto& c, auto&) { Script(c, kPair); },
                     Queries({3, 7}), {"ora1", "ora1"},
                     Joined({testing::DeadlockReportFields(), Row(1, 3), Row(1, 7)}), 0},
        DeadlockCase{"SamePairReturnedTwice", kOra1,
                     [](auto& c, auto&) { Script(c, {{3, 7}, {7, 3}, {3, 7}, {7, 3}}); },
                     Queries({3, 7}), {"ora1", "ora1"},
                     Joined({testing::DeadlockReportFields(), Row(1, 3), Row(1, 7)}), 0},
        DeadlockCase{"TwoCyclesFiveRows", kOra1, [](auto& c, auto&) { Script(c, kFiveRows); },
                     Queries({1, 2, 3, 3, 1}), {"ora1", "ora1"},
                     Joined({testing::DeadlockReportFields(), Row(1, 1), Row(1, 2), Row(1, 3), Row(2, 3),
                             Row(2, 1)}),
                     0},
        DeadlockCase{"SessionVanishedBeforeItsDetail", kOra1,
                     [](auto& c, auto&) {
                       Script(c, kPair);
                       // Comes after Script, whose row for session 7 this empty answer replaces.
                       c.database.OnQuery(testing::SessionDetailQuery(7), DetailTable(7, true));
                     },
                     Queries({3, 7}), {"ora1", "ora1"},
                     Joined({testing::DeadlockReportFields(), Row(1, 3), VanishedRow(1, 7)}), 0},
        DeadlockCase{"DetailFailsForSecondMember", kOra1,
                     [](auto& c, auto&) {
                       Script(c, kFiveRows);
                       // Session 1 is packed before the query for 2 fails: its row stays in the
                       // reply, and no query for 3 follows.
                       c.database.FailQuery(testing::SessionDetailQuery(2));
                     },
                     Queries({1, 2}), {"ora1", "ora1"},
                     Joined({testing::DeadlockReportFields(), Row(1, 1),
                             testing::StatementFailedReply(kOraError)}),
                     -1},
        DeadlockCase{"NoConnectionForDetails", kOra1,
                     [](auto& c, auto& reply) {
                       // The waiters must form a cycle, or the second connection would not be
                       // asked for at all.
                       Script(c, kPair);
                       // Gone once the waiters are read: the fields come next.
                       reply.OnCall([&c](const std::string&) { c.data_sources.clear(); });
                     },
                     Queries({}), {"ora1", "ora1"},
                     Joined({testing::DeadlockReportFields(), testing::ConnectionUnavailableReply("ora1")}), -1},
        DeadlockCase{"NoTemporaryWriter", kOra1,
                     [](auto& c, auto&) {
                       Script(c, kPair);
                       // With no writer to query into, neither a connection nor a statement is
                       // asked for. The reply is the one PackResultSet gives for a null reader.
                       c.pack.gives_writer = false;
                     },
                     {}, {},
                     {"AddField(error_pathinfo,S,255,4)", "AddField(error_no,S,255,4)",
                      "AddField(error_info,S,255,4)", "AddString(->PackResultSet())",
                      "AddInteger(115)", "AddString(" + Gbk(u8"打包结果集为空") + ")"},
                     -1},
        DeadlockCase{"NoDataSourceUsesDefault", {{"version", 9}},
                     [](auto& c, auto&) { Script(c, kPair); }, Queries({3, 7}),
                     {kDefault, kDefault}, Joined({testing::DeadlockReportFields(), Row(1, 3), Row(1, 7)}), 0},
        DeadlockCase{"EmptyDataSourceUsesDefault", {{"data_source", ""}},
                     [](auto& c, auto&) { Script(c, kPair); }, Queries({3, 7}),
                     {kDefault, kDefault}, Joined({testing::DeadlockReportFields(), Row(1, 3), Row(1, 7)}), 0}),
    testing::CaseName());

}  // namespace
}  // namespace dovin
