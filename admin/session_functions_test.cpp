/*
 * Tests the two session-killing functions against a fake host that records what they ask of it.
 * One table-driven body runs each case and compares the result, the calls on the reply writer, the
 * statements, the data sources asked for and the balance of the ledger. The two tests at the end
 * build their call by hand and compare the ledger's sequence of events, because a balanced ledger
 * does not show in which order things were given back.
 */
#include "admin/session_functions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/plugin_abi.h"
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
using testing::Param;

// These texts both script the fake database and appear in its expected log, so they must match the
// formatted statements to the character.
const char kKill17[] = "alter system kill session '12,345' immediate";
// The two blanks after "from" are part of the statement that the function sends.
const char kLookup42[] = "select SID, SERIAL#, USERNAME from  v$session where SID = 42";
const char kKill42[] = "alter system kill session '42,7'";

// The four writer calls of the success reply in their order. The text goes through Gbk because the
// literal here is UTF-8.
Calls SuccessReply() {
  return {"AddField(error_no,I,255,4)", "AddField(error_info,S,255,4)", "AddInteger(0)",
          "AddString(" + Gbk(u8"执行正常") + ")"};
}

// Answers the lookup with one row for session 42, or, when serial is null, with the columns and no
// row, as for a session that is gone.
testing::Table SerialLookup(const char* serial) {
  testing::Table table;
  table.columns = {{"SID", 'I'}, {"SERIAL#", 'I'}, {"USERNAME", 'S'}};
  if (serial) table.rows.push_back({"42", serial, "SCOTT"});
  return table;
}

// One call with its setup and everything expected of it. The cases fill it by position, the name
// in the base first, so a new or moved field means changing each case.
struct KillCase : testing::NamedCase {
  ::AgentFunction function;
  std::vector<Param> request;
  // Scripts the fake host before the call; may be null when the defaults of the test body will do.
  std::function<void(testing::FakeCallContext&)> setup;
  // The database log in order, lookup and kill together; empty where the function must stop before
  // it sends anything.
  std::vector<std::string> statements;
  // Empty when a parameter is refused, otherwise one name, so a function that asked for a second
  // connection would fail its case.
  std::vector<std::string> data_sources_asked;
  Calls reply;
  int32_t result;
};

class KillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillTest, RepliesAndGivesEverythingBack) {
  const KillCase& c = GetParam();
  // Set for each case, so that none depends on what an earlier test left as the default.
  SetDefaultDataSource(testing::kTestDefaultDataSource);
  testing::FunctionCall call;
  testing::FakeCallContext& context = call.context;
  // The names that give a connection. "gone" is not among them, which is how KillWithoutConnection
  // gets none.
  context.data_sources = {"ora1", testing::kTestDefaultDataSource};
  if (c.setup) c.setup(context);

  EXPECT_EQ(call.Run(c.function, c.request), c.result);

  EXPECT_EQ(call.reply.calls(), c.reply);
  std::vector<std::string> statements;
  for (const std::string& s : c.statements) statements.push_back(s);
  EXPECT_EQ(context.database.log(), statements);
  EXPECT_EQ(context.requested_data_sources, c.data_sources_asked);
  // Holds for the failing cases too: whatever was obtained must be back when the function returns.
  EXPECT_TRUE(context.ledger.Balanced());
}

const std::string kDefault = testing::kTestDefaultDataSource;

// For each function the cases follow its path: refused parameters, success, no connection, then
// failures in the database. LockedFailingLookupFails scripts no answer to the lookup and clears
// the error text, so its reply carries an empty text and the result is -1, not a database code.
INSTANTIATE_TEST_SUITE_P(
    Sessions, KillTest,
    ::testing::Values(
        KillCase{"KillBadSidHidesBadSerial", mf_KillSession, {{"sid", 0}, {"serial#", 0}},
                 nullptr, {}, {}, testing::GeneralErrorReply(Gbk(u8"非法的SID编号")), -1},
        KillCase{"KillBadSerial", mf_KillSession, {{"sid", 12}, {"serial#", -3}}, nullptr, {},
                 {}, testing::GeneralErrorReply(Gbk(u8"非法的SERIAL#编号")), -1},
        KillCase{"KillEndsSession", mf_KillSession,
                 {{"sid", 12}, {"serial#", 345}, {"data_source", "ora1"}, {"version", 9}},
                 [](auto& c) { c.database.OnExecute(kKill17, 0); },
                 {std::string("execute: ") + kKill17}, {"ora1"}, SuccessReply(), 0},
        KillCase{"KillWithoutDataSourceUsesDefault", mf_KillSession,
                 {{"sid", 12}, {"serial#", 345}},
                 [](auto& c) { c.database.OnExecute(kKill17, 0); },
                 {std::string("execute: ") + kKill17}, {kDefault}, SuccessReply(), 0},
        KillCase{"KillWithEmptyDataSourceUsesDefault", mf_KillSession,
                 {{"sid", 12}, {"serial#", 345}, {"data_source", ""}},
                 [](auto& c) { c.database.OnExecute(kKill17, 0); },
                 {std::string("execute: ") + kKill17}, {kDefault}, SuccessReply(), 0},
        KillCase{"KillWithoutConnection", mf_KillSession,
                 {{"sid", 12}, {"serial#", 345}, {"data_source", "gone"}}, nullptr, {},
                 {"gone"}, testing::ConnectionUnavailableReply("gone"), -1},
        KillCase{"KillFailingStatement", mf_KillSession,
                 {{"sid", 12}, {"serial#", 345}, {"data_source", "ora1"}},
                 [](auto& c) {
                   // The database's 30 must come back unchanged as the function's result, unlike
                   // the -1 for a refused parameter or a missing connection.
                   c.database.OnExecute(kKill17, 30);
                   c.database.SetErrorText("ORA-00030: User session ID does not exist.");
                 },
                 {std::string("execute: ") + kKill17}, {"ora1"},
                 testing::StatementFailedReply("ORA-00030: User session ID does not exist."),
                 30},
        KillCase{"LockedBadSid", mf_KillLockedObject, {{"session_id", 0}, {"serial#", 7}},
                 nullptr, {}, {}, testing::GeneralErrorReply(Gbk(u8"非法的SID编号")), -1},
        KillCase{"LockedLooksUpSerialThenKills", mf_KillLockedObject,
                 {{"session_id", 42}, {"serial#", 99}, {"data_source", "ora1"}},
                 [](auto& c) {
                   // The request says serial# 99 but the lookup answers 7, and the kill expected
                   // is '42,7': the serial number is taken from the database and the request's is
                   // ignored.
                   c.database.OnQuery(kLookup42, SerialLookup("7"));
                   c.database.OnExecute(kKill42, 0);
                 },
                 {testing::Sent(kLookup42), std::string("execute: ") + kKill42},
                 {"ora1"}, SuccessReply(), 0},
        KillCase{"LockedWithoutConnectionFails", mf_KillLockedObject,
                 {{"session_id", 42}},
                 [](auto& c) { c.data_sources.clear(); }, {}, {kDefault},
                 testing::ConnectionUnavailableReply(kDefault), -1},
        KillCase{"LockedFailingLookupFails", mf_KillLockedObject,
                 {{"session_id", 42}, {"data_source", "ora1"}},
                 [](auto& c) { c.database.SetErrorText(std::nullopt); },
                 {testing::Sent(kLookup42)}, {"ora1"},
                 testing::StatementFailedReply(""), -1},
        KillCase{"LockedVanishedSessionKillsWithHostValue", mf_KillLockedObject,
                 {{"session_id", 42}, {"data_source", "ora1"}},
                 [](auto& c) {
                   // With no row the serial number reads as 0 on the fake host. The kill is still
                   // sent, as '42,0', and its failure with 30 becomes the reply.
                   c.database.OnQuery(kLookup42, SerialLookup(nullptr));
                   c.database.OnExecute("alter system kill session '42,0'", 30);
                   c.database.SetErrorText("ORA-00030: User session ID does not exist.");
                 },
                 {testing::Sent(kLookup42),
                  "execute: alter system kill session '42,0'"},
                 {"ora1"},
                 testing::StatementFailedReply("ORA-00030: User session ID does not exist."),
                 30}),
    testing::CaseName());

// Fixes the order of destruction of the two handles: the result set goes back before the
// connection it was opened on. Swapping their declarations in the function would keep the ledger
// balanced but fail here.
TEST(KillLockedObject, DestroysLookupBeforeReleasingConnection) {
  SetDefaultDataSource(testing::kTestDefaultDataSource);
  testing::FakeCallContext context;
  context.data_sources = {"ora1"};
  context.database.OnQuery(kLookup42, SerialLookup("7"));
  context.database.OnExecute(kKill42, 0);
  testing::TableReader request(testing::RequestTable({{"session_id", 42}, {"data_source", "ora1"}}));
  testing::MemoryWriter reply;

  ASSERT_EQ(mf_KillLockedObject(&context, &request, &reply), 0);

  const auto& events = context.ledger.events();
  const std::vector<std::string> expected = {"obtain connection#0", "obtain result set#1",
                                             "Destroy result set#1", "Release connection#0"};
  EXPECT_EQ(events, expected);
}

// The error text belongs to the connection, so it must be fetched between obtaining and releasing
// it. A reply packed after the release would show LastErrorText last.
TEST(KillSession, ReadsErrorTextBeforeReleasingConnection) {
  SetDefaultDataSource(testing::kTestDefaultDataSource);
  testing::FakeCallContext context;
  context.data_sources = {"ora1"};
  // A nonzero result is enough to take the error path; the same 1 is expected back from the
  // function.
  context.database.OnExecute(kKill17, 1);
  testing::TableReader request(
      testing::RequestTable({{"sid", 12}, {"serial#", 345}, {"data_source", "ora1"}}));
  testing::MemoryWriter reply;

  ASSERT_EQ(mf_KillSession(&context, &request, &reply), 1);

  const std::vector<std::string> expected = {"obtain connection#0", "LastErrorText",
                                             "Release connection#0"};
  EXPECT_EQ(context.ledger.events(), expected);
}

}  // namespace
}  // namespace dovin
