/*
 * Drives the query functions against a fake host and a scripted database, then compares three
 * records: the calls made on the reply, the statements sent, and the ledger of connections and
 * result sets obtained and given back. The fixture serves the catalogue functions and the
 * successful runs, while the parameterized failure tests get their context and reply from
 * FunctionCall. Answers have to be scripted before the call, because the database refuses a text
 * it was not given.
 */
#include "queries/query_functions.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/plugin_abi.h"
#include "queries/default_data_source.h"
#include "queries/monitor_queries.h"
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

const std::string kDefault = testing::kTestDefaultDataSource;

std::string Sent(CatalogEntry entry, int variant) {
  return testing::Sent(MonitorQueryText(entry, variant));
}

// Builds a result with one text column and a row per value; an empty list gives a result that has
// a field but no rows.
testing::Table OneColumn(const std::string& name, std::vector<std::string> values) {
  testing::Table table;
  table.columns = {{name, 'S', 64, 0}};
  for (const std::string& v : values) table.rows.push_back({v});
  return table;
}

class QueryFunctionTest : public ::testing::Test {
 protected:
  // SetDefaultDataSource is a free function whose setting outlives a test, so this fixture and
  // both failure tests set it again instead of relying on test order.
  void SetUp() override {
    SetDefaultDataSource(testing::kTestDefaultDataSource);
    context.data_sources = {"ora1", kDefault};
  }

  int32_t Call(AgentFunction function, const std::vector<Param>& params,
               testing::MemoryWriter* reply) {
    testing::TableReader request(testing::RequestTable(params));
    // Reset before the call so that an error left pending by earlier work cannot leak into the
    // reply.
    testing::SetPendingSystemError(0);
    return function(&context, &request, reply);
  }

  testing::FakeCallContext context;
};

struct CatalogueFunction {
  const char* name;
  AgentFunction function;
  CatalogEntry entry;
};

// Written out independently of the functions, so a mix-up such as mf_GetLockInfo running
// kLockDetail disagrees with its row.
const CatalogueFunction kCatalogueFunctions[] = {
    {"mf_GetDatabase", mf_GetDatabase, CatalogEntry::kDatabase},
    {"mf_GetInstance", mf_GetInstance, CatalogEntry::kInstance},
    {"mf_GetConnectionInfo", mf_GetConnectionInfo, CatalogEntry::kConnectionCounts},
    {"mf_GetTablespaceInfo", mf_GetTablespaceInfo, CatalogEntry::kTablespaces},
    {"mf_GetDataFile", mf_GetDataFile, CatalogEntry::kDataFiles},
    {"mf_GetBufferHit", mf_GetBufferHit, CatalogEntry::kBufferHit},
    {"mf_GetDDHit", mf_GetDDHit, CatalogEntry::kDictionaryHit},
    {"mf_GetLibHit", mf_GetLibHit, CatalogEntry::kLibraryHit},
    {"mf_GetSGAInfo", mf_GetSGAInfo, CatalogEntry::kSga},
    {"mf_GetSegmentInfo", mf_GetSegmentInfo, CatalogEntry::kRollbackSegment},
    {"mf_GetSession", mf_GetSession, CatalogEntry::kSessions},
    {"mf_GetLockDetail", mf_GetLockDetail, CatalogEntry::kLockDetail},
    {"mf_GetLockInfo", mf_GetLockInfo, CatalogEntry::kLockCounts},
    {"mf_GetLockObject", mf_GetLockObject, CatalogEntry::kLockedObjects},
    {"mf_GetCpuRatio", mf_GetCpuRatio, CatalogEntry::kCpuRatio},
};

// The scripted database answers only the expected text, so a function that
// runs another entry or variant fails here.
TEST_F(QueryFunctionTest, EachCatalogueFunctionRunsItsEntryInTheRequestedVariant) {
  for (const CatalogueFunction& f : kCatalogueFunctions) {
    // Version 0 selects variant 0, and version 9, the last legacy release, selects variant 1.
    for (int version : {0, 9}) {
      SCOPED_TRACE(std::string(f.name) + " version " + std::to_string(version));
      const int variant = MonitorQueryVariant(version);
      // The answer carries the entry's own number, so for kDatabase the reply must contain
      // AddString(3).
      context.database.OnQuery(MonitorQueryText(f.entry, variant),
                               OneColumn("ENTRY", {std::to_string(static_cast<int>(f.entry))}));
      // The log runs on across iterations, so the check is for exactly one more statement than
      // before.
      const size_t sent_before = context.database.log().size();
      testing::MemoryWriter reply;

      EXPECT_EQ(Call(f.function, {{"data_source", "ora1"}, {"version", version}}, &reply), 0);

      EXPECT_EQ(reply.calls(),
                (Calls{"AddField(ENTRY,S,64,0)",
                       "AddString(" + std::to_string(static_cast<int>(f.entry)) + ")"}));
      ASSERT_EQ(context.database.log().size(), sent_before + 1);
      EXPECT_EQ(context.database.log().back(), Sent(f.entry, variant));
      // Withdraws the answer so that a later function running this entry by mistake is refused.
      // Where both variants share a text, as in 11 of the 15 rows, the version 9 pass scripts it
      // again with OnQuery.
      context.database.FailQuery(MonitorQueryText(f.entry, variant));
    }
  }
  EXPECT_TRUE(context.ledger.Balanced());
}

// No version is sent, and the source is unknown to the context. The empty log shows that the
// functions give up before sending a statement.
TEST_F(QueryFunctionTest, EachCatalogueFunctionReportsAMissingConnection) {
  for (const CatalogueFunction& f : kCatalogueFunctions) {
    testing::MemoryWriter reply;
    EXPECT_EQ(Call(f.function, {{"data_source", "gone"}}, &reply), -1) << f.name;
    EXPECT_EQ(reply.calls(), testing::ConnectionUnavailableReply("gone")) << f.name;
  }
  EXPECT_TRUE(context.database.log().empty());
  EXPECT_TRUE(context.ledger.Balanced());
}

// Three shapes of result: one row, two rows and none, so the tests also show that an empty result
// still declares its field. It takes the context as a parameter because the failure tests use it
// outside the fixture.
void ScriptTopSql(testing::FakeCallContext& context) {
  context.database.OnQuery(MonitorQueryText(CatalogEntry::kTopSharableMemory, 0),
                           OneColumn("SHARABLE_MEM", {"2097152"}));
  context.database.OnQuery(MonitorQueryText(CatalogEntry::kTopDiskReads, 0),
                           OneColumn("DISK_READS", {"5000", "1200"}));
  context.database.OnQuery(MonitorQueryText(CatalogEntry::kTopBufferGets, 0),
                           OneColumn("BUFFER_GETS", {}));
}

TEST_F(QueryFunctionTest, TopSqlFillsThreeNamedDataSetsOneConnectionAtATime) {
  ScriptTopSql(context);
  testing::MemoryWriter reply;

  EXPECT_EQ(Call(mf_GetTopSqlInfo, {{"data_source", "ora1"}}, &reply), 0);

  const Calls expected = {"SetDatasetName(SHARABLE_MEMORY)",
                          "AddField(SHARABLE_MEM,S,64,0)",
                          "AddString(2097152)",
                          "NewDataset(PHYSICAL_READ,0)",
                          "AddField(DISK_READS,S,64,0)",
                          "AddString(5000)",
                          "AddString(1200)",
                          "NewDataset(LOGIC_READ,0)",
                          "AddField(BUFFER_GETS,S,64,0)"};
  EXPECT_EQ(reply.calls(), expected);
  ASSERT_EQ(reply.tables().size(), 3u);
  EXPECT_EQ(reply.tables()[0].name, "SHARABLE_MEMORY");
  EXPECT_EQ(reply.tables()[1].name, "PHYSICAL_READ");
  EXPECT_EQ(reply.tables()[2].name, "LOGIC_READ");
  EXPECT_EQ(reply.tables()[1].rows.size(), 2u);

  EXPECT_EQ(context.requested_data_sources, (Calls{"ora1", "ora1", "ora1"}));
  // The numbers count connections and result sets together in the order obtained. A result set
  // goes before its connection, and a connection is released before the next is obtained, so no
  // two are held at once.
  const Calls events = {"obtain connection#0",  "obtain result set#1",  "Destroy result set#1",
                        "Release connection#0", "obtain connection#2",  "obtain result set#3",
                        "Destroy result set#3", "Release connection#2", "obtain connection#4",
                        "obtain result set#5",  "Destroy result set#5", "Release connection#4"};
  EXPECT_EQ(context.ledger.events(), events);
  EXPECT_TRUE(context.ledger.Balanced());
}

// The string that opens a case goes to the NamedCase base; the members follow by position, so
// their order here must match the cases below.
struct TopSqlFailure : testing::NamedCase {
  std::function<void(testing::FakeCallContext&)> setup;
  Calls statements;
  Calls reply;
};

class TopSqlFailureTest : public ::testing::TestWithParam<TopSqlFailure> {};

TEST_P(TopSqlFailureTest, StopsAtTheFirstFailure) {
  const TopSqlFailure& c = GetParam();
  SetDefaultDataSource(testing::kTestDefaultDataSource);
  testing::FunctionCall call;
  testing::FakeCallContext& context = call.context;
  const testing::MemoryWriter& reply = call.reply;
  context.data_sources = {"ora1"};
  ScriptTopSql(context);
  context.database.SetErrorText("ORA-00942: table or view does not exist");
  // Runs after the scripting so that FailQuery can override one answer; clearing data_sources
  // takes away the connection instead.
  c.setup(context);

  EXPECT_EQ(call.Run(mf_GetTopSqlInfo, {{"data_source", "ora1"}}), -1);

  // calls() keeps the whole history, including rows that were dropped again, whereas tables()
  // below shows what is left.
  EXPECT_EQ(reply.calls(), c.reply);
  EXPECT_EQ(context.database.log(), c.statements);
  // Reset leaves the error reply as the reply's only data set.
  ASSERT_EQ(reply.tables().size(), 1u);
  // Three columns are the error reply's; a scripted result has one, so a leftover data set would
  // be noticed.
  EXPECT_EQ(reply.tables()[0].columns.size(), 3u);
  EXPECT_TRUE(context.ledger.Balanced());
}

// Has to equal the text passed to SetErrorText in the test, because the expected replies are built
// from it.
const std::string kTableMissing = "ORA-00942: table or view does not exist";

// Statements are expected up to and including the failing one: SecondQuery lists two and no third.
// SetDatasetName appears even in NoConnection, as the name is set before the connection is sought.
INSTANTIATE_TEST_SUITE_P(
    Failures, TopSqlFailureTest,
    ::testing::Values(
        TopSqlFailure{"NoConnection",
                      [](auto& c) { c.data_sources.clear(); },
                      {},
                      Joined({{"SetDatasetName(SHARABLE_MEMORY)"},
                              testing::ConnectionUnavailableReply("ora1")})},
        TopSqlFailure{"FirstQuery",
                      [](auto& c) {
                        c.database.FailQuery(MonitorQueryText(CatalogEntry::kTopSharableMemory, 0));
                      },
                      {Sent(CatalogEntry::kTopSharableMemory, 0)},
                      Joined({{"SetDatasetName(SHARABLE_MEMORY)"},
                              testing::StatementFailedReply(kTableMissing)})},
        TopSqlFailure{
            "SecondQuery",
            [](auto& c) { c.database.FailQuery(MonitorQueryText(CatalogEntry::kTopDiskReads, 0)); },
            {Sent(CatalogEntry::kTopSharableMemory, 0), Sent(CatalogEntry::kTopDiskReads, 0)},
            Joined({{"SetDatasetName(SHARABLE_MEMORY)", "AddField(SHARABLE_MEM,S,64,0)",
                     "AddString(2097152)", "NewDataset(PHYSICAL_READ,0)"},
                    testing::StatementFailedReply(kTableMissing)})},
        TopSqlFailure{"ThirdQuery",
                      [](auto& c) {
                        c.database.FailQuery(MonitorQueryText(CatalogEntry::kTopBufferGets, 0));
                      },
                      {Sent(CatalogEntry::kTopSharableMemory, 0),
                       Sent(CatalogEntry::kTopDiskReads, 0), Sent(CatalogEntry::kTopBufferGets, 0)},
                      Joined({{"SetDatasetName(SHARABLE_MEMORY)", "AddField(SHARABLE_MEM,S,64,0)",
                               "AddString(2097152)", "NewDataset(PHYSICAL_READ,0)",
                               "AddField(DISK_READS,S,64,0)", "AddString(5000)", "AddString(1200)",
                               "NewDataset(LOGIC_READ,0)"},
                              testing::StatementFailedReply(kTableMissing)})}),
    testing::CaseName());

TEST_F(QueryFunctionTest, InfoCustRunsTheClientsSqlAsReceived) {
  // The doubled space, semicolon and trailing blanks have to arrive unchanged; a trimmed text
  // would miss the scripted answer.
  const std::string sql = "select name from  v$datafile where rownum < 3;  ";
  context.database.OnQuery(sql, OneColumn("NAME", {"/u01/system01.dbf", "/u01/users01.dbf"}));

  // The version makes no difference here: there is no catalogue variant to choose, and both passes
  // send the same text.
  for (int version : {0, 9}) {
    testing::MemoryWriter reply;
    EXPECT_EQ(Call(mf_GetInfoCust, {{"sql", sql}, {"version", version}}, &reply), 0);
    EXPECT_EQ(reply.calls(), (Calls{"AddField(NAME,S,64,0)", "AddString(/u01/system01.dbf)",
                                    "AddString(/u01/users01.dbf)"}));
  }
  EXPECT_EQ(context.database.log(), (Calls{testing::Sent(sql), testing::Sent(sql)}));
  // No data_source was sent, so both calls fall back to the default.
  EXPECT_EQ(context.requested_data_sources, (Calls{kDefault, kDefault}));
  const Calls events = {"obtain connection#0",  "obtain result set#1", "Destroy result set#1",
                        "Release connection#0", "obtain connection#2", "obtain result set#3",
                        "Destroy result set#3", "Release connection#2"};
  EXPECT_EQ(context.ledger.events(), events);
  EXPECT_TRUE(context.ledger.Balanced());
}

struct InfoCustFailure : testing::NamedCase {
  std::vector<Param> request;
  std::function<void(testing::FakeCallContext&)> setup;
  Calls statements;
  Calls reply;
};

class InfoCustFailureTest : public ::testing::TestWithParam<InfoCustFailure> {};

// No statement is scripted in these cases, so what reaches the database is refused. NoSql shows a
// request without sql still sending a null statement, and an absent error text being reported as
// an empty one.
TEST_P(InfoCustFailureTest, PacksTheErrorReplyAndGivesEverythingBack) {
  const InfoCustFailure& c = GetParam();
  SetDefaultDataSource(testing::kTestDefaultDataSource);
  testing::FunctionCall call;
  testing::FakeCallContext& context = call.context;
  context.data_sources = {"ora1", kDefault};
  // NoConnection passes nullptr, which makes an empty std::function; calling that would throw.
  if (c.setup) c.setup(context);

  EXPECT_EQ(call.Run(mf_GetInfoCust, c.request), -1);

  EXPECT_EQ(call.reply.calls(), c.reply);
  EXPECT_EQ(context.database.log(), c.statements);
  EXPECT_TRUE(context.ledger.Balanced());
}

// One character of two bytes in GBK, so a cut at a byte limit can fall in its middle.
const std::string kZhong = Gbk(u8"中");

// Makes error texts too long for the 255-byte limit. After the 16-byte head 239 bytes remain: 119
// characters take 238, and the odd byte would hold half a character, so the result stops at 254
// bytes. With an "a" in front 238 remain, and 119 characters fill the field to exactly 255.
std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// The head "执行SQL语句失败[" takes 16 of the 255 bytes.
INSTANTIATE_TEST_SUITE_P(
    Failures, InfoCustFailureTest,
    ::testing::Values(
        InfoCustFailure{"NoConnection",
                        {{"data_source", "gone"}, {"sql", "select 1 from dual"}},
                        nullptr,
                        {},
                        testing::ConnectionUnavailableReply("gone")},
        InfoCustFailure{
            "RejectedSql",
            {{"sql", "selec 1 from dual"}},
            [](auto& c) { c.database.SetErrorText("ORA-00900: invalid SQL statement"); },
            {"query: selec 1 from dual"},
            testing::StatementFailedReply("ORA-00900: invalid SQL statement")},
        InfoCustFailure{"NoSql",
                        {{"data_source", "ora1"}},
                        [](auto& c) { c.database.SetErrorText(std::nullopt); },
                        {"query: (null)"},
                        testing::StatementFailedReply("")},
        InfoCustFailure{
            "LongErrorTextCutThroughACharacter",
            {{"sql", "select x"}},
            [](auto& c) { c.database.SetErrorText(Repeat(kZhong, 200)); },
            {"query: select x"},
            testing::GeneralErrorReply(Gbk(u8"执行SQL语句失败[") + Repeat(kZhong, 119))},
        InfoCustFailure{
            "LongErrorTextCutBehindACharacter",
            {{"sql", "select x"}},
            [](auto& c) { c.database.SetErrorText("a" + Repeat(kZhong, 200)); },
            {"query: select x"},
            testing::GeneralErrorReply(Gbk(u8"执行SQL语句失败[a") + Repeat(kZhong, 119))}),
    testing::CaseName());

}  // namespace
}  // namespace dovin
