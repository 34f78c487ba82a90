// Deadlocks and ending sessions with the real plug-in on the lab instance.
#include <gtest/gtest.h>

#include "agenthost/calls/integration_fixture.h"

namespace agenthost {
namespace {

using Names = std::vector<std::string>;

// The order counts, because the tests compare this list with the reply's field names as a whole.
const Names kDeadlockFields = {"Id",       "sid",       "serial#",     "spid",
                               "username", "machine",   "program",     "sql_text",
                               "status",   "host_name", "host_address"};

// GoogleTest builds a new fixture for each test, so a session killed in one test is alive again in
// the next, although the plug-in is shared.
class SessionIntegrationTest : public IntegrationTest {
 protected:
  // How many rows the client's own query gives.
  size_t Count(const std::string& sql) {
    // The row count is read while the temporary outcome still lives; a reference to its data set
    // must not be kept beyond this statement.
    return OnlyDataset(Call(1999, {Param("sql", sql)})).RowCount();
  }
};

TEST_F(SessionIntegrationTest, TheDeadlockCycleIsReportedWithItsSessionsDetails) {
  const CallOutcome outcome = Call(1016);
  EXPECT_EQ(outcome.result, 0);
  // The waiters into a writer of its own, then one detail query per member.
  EXPECT_EQ(outcome.ledger.ObtainedCount("writer"), 1);
  EXPECT_EQ(outcome.ledger.ObtainedCount("connection"), 2);
  // One query for the waiters and one for each of the three members: 1 + 3 = 4.
  EXPECT_EQ(outcome.ledger.ObtainedCount("result set"), 4);
  const Dataset& report = OnlyDataset(outcome);
  EXPECT_EQ(FieldNames(report), kDeadlockFields);
  // An ASSERT, because the loop below reads rows 0 to 2 without checking again.
  ASSERT_EQ(report.RowCount(), 3u) << "the chain 72 -> 85 -> 94 is no deadlock";
  const struct {
    const char* sid;
    const char* serial;
    const char* spid;
    const char* username;
    const char* machine;
  } members[] = {{"41", "2905", "26051", "APP_ORDER", "appsrv01"},
                 {"57", "3318", "26057", "APP_ORDER", "appsrv02"},
                 {"63", "1142", "26049", "APP_PAY", "appsrv03"}};
  for (size_t row = 0; row < 3; ++row) {
    SCOPED_TRACE(members[row].sid);
    // The three sessions form one cycle, so their rows share one Id.
    EXPECT_EQ(ValueOf(report, row, "Id"), "1");
    EXPECT_EQ(ValueOf(report, row, "sid"), members[row].sid);
    EXPECT_EQ(ValueOf(report, row, "serial#"), members[row].serial);
    EXPECT_EQ(ValueOf(report, row, "spid"), members[row].spid);
    EXPECT_EQ(ValueOf(report, row, "username"), members[row].username);
    EXPECT_EQ(ValueOf(report, row, "machine"), members[row].machine);
    EXPECT_EQ(ValueOf(report, row, "status"), "ACTIVE");
    EXPECT_EQ(ValueOf(report, row, "host_name"), "dbhost01");
    EXPECT_EQ(ValueOf(report, row, "host_address"), "10.20.30.41");
  }
}

TEST_F(SessionIntegrationTest, KillingOneMemberEndsTheDeadlock) {
  // The serial number has to be the one session 57 holds in the lab, as listed in the deadlock
  // test above.
  const CallOutcome kill = Call(1017, {Param("sid", 57), Param("serial#", 3318)});
  EXPECT_EQ(kill.result, 0);
  const Dataset& reply = OnlyDataset(kill);
  EXPECT_EQ(FieldNames(reply), (Names{"error_no", "error_info"}));
  EXPECT_EQ(ValueOf(reply, 0, "error_no"), "0");
  EXPECT_EQ(ValueOf(reply, 0, "error_info"), u8"执行正常");

  const CallOutcome after = Call(1016);
  EXPECT_EQ(after.result, 0);
  // Without a deadlock the reply still carries its full field list, just no rows.
  EXPECT_EQ(FieldNames(OnlyDataset(after)), kDeadlockFields);
  EXPECT_EQ(OnlyDataset(after).RowCount(), 0u);

  // The fresh lab has 19 sessions, and one was killed. Its locks and its waits, on either side,
  // must go with it.
  EXPECT_EQ(OnlyDataset(Call(1011)).RowCount(), 18u);
  EXPECT_EQ(Count("select sid from v$lock where sid = 57"), 0u);
  EXPECT_EQ(Count("select * from dba_waiters where 57 in (waiting_session, holding_session)"), 0u);
}

// The first two cases fail on the numbers themselves, with result -1 and a text naming the bad
// argument. The other two reach the instance: session 57 exists, but with serial 3318 rather than
// 1, and session 1 is not a user session. Their replies wrap the instance's ORA text.
TEST_F(SessionIntegrationTest, KillSessionRefusesWhatTheInstanceRefuses) {
  const struct {
    int sid;
    int serial;
    int result;  // 1 for any nonzero result of Execute
    const char* info;
  } cases[] = {
      {0, 0, -1, u8"非法的SID编号"},
      {12, -3, -1, u8"非法的SERIAL#编号"},
      {57, 1, 1, u8"执行SQL语句失败[ORA-00030: User session ID does not exist.]"},
      {1, 18211, 1, u8"执行SQL语句失败[ORA-00029: session is not a user session]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sid) + "," + std::to_string(c.serial));
    const CallOutcome outcome = Call(1017, {Param("sid", c.sid), Param("serial#", c.serial)});
    if (c.result == -1) {
      EXPECT_EQ(outcome.result, -1);
    } else {
      EXPECT_NE(outcome.result, 0);
    }
    const Dataset& reply = OnlyDataset(outcome);
    // A failed kill answers with a third field, assert, which the successful reply does not have.
    EXPECT_EQ(FieldNames(reply), (Names{"error_no", "error_info", "assert"}));
    EXPECT_EQ(ValueOf(reply, 0, "error_no"), "-1") << "no stale system error";
    EXPECT_EQ(ValueOf(reply, 0, "error_info"), c.info);
  }
  // All four cases ran against the same lab, so one count at the end covers them.
  EXPECT_EQ(OnlyDataset(Call(1011)).RowCount(), 19u) << "nothing was ended";
}

TEST_F(SessionIntegrationTest, KillLockedObjectLooksTheSerialNumberUp) {
  // Session 85 waits for 94. Seeing that row first gives the zero after the kill its meaning.
  EXPECT_EQ(Count("select * from dba_waiters where holding_session = 94"), 1u);
  // Only the session id is passed, unlike function 1017, which is given the serial number too.
  const CallOutcome kill = Call(1018, {Param("session_id", 94)});
  EXPECT_EQ(kill.result, 0);
  EXPECT_EQ(ValueOf(OnlyDataset(kill), 0, "error_info"), u8"执行正常");
  EXPECT_EQ(Count("select * from v$session where sid = 94"), 0u);
  EXPECT_EQ(Count("select * from dba_waiters where holding_session = 94"), 0u);

  // The session is gone: the lookup finds no row and the kill fails.
  const CallOutcome again = Call(1018, {Param("session_id", 94)});
  EXPECT_NE(again.result, 0);
  EXPECT_EQ(ValueOf(OnlyDataset(again), 0, "error_info"),
            u8"执行SQL语句失败[ORA-00030: User session ID does not exist.]");

  // Session 41 exists in the default lab, so the failure can only come from the unknown data
  // source name.
  const CallOutcome nowhere =
      Call(1018, {Param("session_id", 41), Param("data_source", "nowhere")});
  EXPECT_EQ(nowhere.result, -1) << "the library reports the missing connection as a failure";
  EXPECT_EQ(ValueOf(OnlyDataset(nowhere), 0, "error_info"),
            u8"系统忙(数据库连接[nowhere]无法获取)");
}

TEST_F(SessionIntegrationTest, ANamedDataSourceIsUsedInsteadOfTheDefault) {
  // Must come before the first Call, which would otherwise start the host with the defaults and no
  // second lab.
  StartHost("spare = spare.db\n");
  EXPECT_EQ(
      Call(1017, {Param("sid", 41), Param("serial#", 2905), Param("data_source", "spare")}).result,
      0);
  // Sessions 41, 57 and 63 form the cycle, so killing 41 breaks it in the spare lab. The default
  // lab must still report all three.
  EXPECT_EQ(OnlyDataset(Call(1016, {Param("data_source", "spare")})).RowCount(), 0u);
  EXPECT_EQ(OnlyDataset(Call(1016)).RowCount(), 3u) << "the default lab keeps its deadlock";
}

}  // namespace
}  // namespace agenthost
