// The client's own query (1999) and the forwarded one (1019) with the real
// plug-in, the latter through the host's sub-service in each of its modes.
#include <gtest/gtest.h>

#include "agenthost/calls/integration_fixture.h"
#include "agenthost/messages/incoming_message.h"
#include "agenthost/records/record_codec.h"
#include "agenthost/text/gbk_text.h"

namespace agenthost {
namespace {

using Names = std::vector<std::string>;

// A failed conversion fails the test but does not stop it, so the query is still sent with
// whatever text came out.
std::string Gbk(const std::string& utf8) {
  std::string gbk;
  EXPECT_TRUE(Utf8ToGbk(utf8, &gbk));
  return gbk;
}

class CustomSqlIntegrationTest : public IntegrationTest {};

// Chinese text makes the round trip here: the statement goes in as GBK, and ValueOf turns the GBK
// of the reply back into UTF-8 for the comparison.
TEST_F(CustomSqlIntegrationTest, TheClientsQueryComesBackAsItIs) {
  const CallOutcome outcome =
      Call(1999, {Param("sql", Gbk(u8"select sid, osuser, '中文' as word from v$session "
                                   u8"where sid in (33, 41) order by sid")),
                  Param("version", 9)});
  EXPECT_EQ(outcome.result, 0);
  const Dataset& rows = OnlyDataset(outcome);
  ASSERT_EQ(rows.fields.size(), 3u);
  ASSERT_EQ(rows.RowCount(), 2u);
  // The field name is looked up by position, so the check does not depend on how the database
  // spells or cases the column names.
  EXPECT_EQ(ValueOf(rows, 0, rows.fields[1].name), u8"张伟");
  EXPECT_EQ(ValueOf(rows, 1, rows.fields[0].name), "41");
  EXPECT_EQ(ValueOf(rows, 1, rows.fields[2].name), u8"中文");

  // OnlyDataset returns a reference into the outcome, which is a temporary here, so RowCount has
  // to be read within the same expression.
  EXPECT_EQ(
      OnlyDataset(Call(1999, {Param("sql", "select sid from v$session where sid < 0")})).RowCount(),
      0u)
      << "no rows is no failure";
}

TEST_F(CustomSqlIntegrationTest, BadSqlGivesTheDatabasesErrorWithoutAStaleSystemError) {
  // The first two texts stop before the closing bracket and leave room for more detail from the
  // database. The third includes the bracket, so nothing may follow the host's reason inside it.
  const struct {
    const char* what;
    std::vector<RequestParameter> request;
    const char* error_start;
  } cases[] = {
      {"a syntax error",
       {Param("sql", "selec nothing")},
       u8"执行SQL语句失败[ORA-00933: SQL command not properly ended, near \"selec\""},
      {"no such table",
       {Param("sql", "select * from v$nothing")},
       u8"执行SQL语句失败[ORA-00942: table or view does not exist"},
      {"no sql at all", {}, u8"执行SQL语句失败[no SQL statement given]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CallOutcome outcome = Call(1999, c.request);
    EXPECT_EQ(outcome.result, -1);
    const Dataset& reply = OnlyDataset(outcome);
    EXPECT_EQ(FieldNames(reply), (Names{"error_no", "error_info", "assert"}));
    EXPECT_EQ(ValueOf(reply, 0, "error_no"), "-1");
    // rfind with position 0 can match at the very start or not at all, which makes this a test for
    // a prefix.
    EXPECT_EQ(ValueOf(reply, 0, "error_info").rfind(c.error_start, 0), 0u)
        << ValueOf(reply, 0, "error_info");
  }
}

// The sub-service error reply of 1019, and the business-log record beside it.
struct ForwardFailure {
  // Written as the mode key of the [sub_service] section.
  const char* mode;
  // Expected three times over: as the call's result, as error_no in the reply and as error_no in
  // the log record.
  int result;
  std::string error_info;  // UTF-8
  int system_error_no;     // 0: no record
  std::string system_error_info;
};

// Has to stand before kFailures, which is built from it: objects at namespace scope in one file
// are initialised in the order they are written.
const std::string kPlace = u8"[功能号[508099] 节点编号[0] 子系统编号[0]]";

// The reply alone does not tell every mode apart. "unreachable" and "no_answer" both give 114 with
// the same text, and differ in the log, where one leaves a record with -1 and the other none.
// "error" passes the sub-service's own text on without kPlace.
const ForwardFailure kFailures[] = {
    {"timeout", 113, u8"业务受理中，请稍后检查是否成功" + kPlace, -2,
     u8"SubServiceCall调用[508099]失败(超时[-2],节点编号[0],子系统编号[0])"},
    {"unreachable", 114, u8"子服务调用失败" + kPlace, -1,
     u8"SubServiceCall调用[508099]失败(发送[-1],节点编号[0],子系统编号[0])"},
    {"no_answer", 114, u8"子服务调用失败" + kPlace, 0, ""},
    {"route", 116,
     u8"路由不能转发[no route to function 508099 from node 0],发送者信息 = [agenthost] "
     u8"插件ID = [agenthost-subservice] 节点编号 = [0] 子系统编号 = [0]",
     1, u8"SubServiceCall调用[508099]失败(retcode[1],节点编号[0],子系统编号[0])"},
    {"error", 116, "the sub-service refused the request", -1,
     u8"SubServiceCall调用[508099]失败(retcode[-1],节点编号[0],子系统编号[0])"},
    {"no_body", 120, u8"业务包为空" + kPlace, -1,
     u8"SubServiceCall调用[508099]失败(retcode[-1],节点编号[0],子系统编号[0])"},
    {"bad_body", 120, u8"解包错误" + kPlace, -1,
     u8"SubServiceCall调用[508099]失败(retcode[-1],节点编号[0],子系统编号[0])解包错误"},
};

TEST_F(CustomSqlIntegrationTest, EachSubServiceFailureHasItsCodedReplyAndLogRecord) {
  for (const ForwardFailure& f : kFailures) {
    SCOPED_TRACE(f.mode);
    // A new host per mode, since the mode is read from the configuration.
    StartHost(std::string("[sub_service]\nmode = ") + f.mode + "\n");
    const CallOutcome outcome = Call(1019, {Param("sql", "select 1")});
    EXPECT_EQ(outcome.result, f.result);
    const Dataset& reply = OnlyDataset(outcome);
    EXPECT_EQ(reply.fields, (std::vector<Field>{{"error_pathinfo", 'S', 500, 4},
                                                {"error_no", 'S', 255, 4},
                                                {"error_info", 'S', 500, 4}}));
    EXPECT_EQ(ValueOf(reply, 0, "error_pathinfo"), "  -> SubServiceCall(508099)");
    // Compared as a Value because ValueOf turns integers and texts alike into a string and would
    // hide the difference.
    EXPECT_EQ(reply.values[1], Value::Integer(f.result)) << "an integer in an 'S' field";
    EXPECT_EQ(ValueOf(reply, 0, "error_info"), f.error_info);

    if (f.system_error_no == 0) {
      EXPECT_TRUE(outcome.business_log.empty());
      continue;
    }
    // Stops the test unless there is exactly one record, as the next line takes a reference to it.
    ASSERT_EQ(outcome.business_log.size(), 1u);
    const BusinessLogRecord& record = outcome.business_log[0];
    // Log texts are GBK, the expected ones UTF-8.
    EXPECT_EQ(GbkToUtf8(record.path), "  -> SubServiceCall(508099)");
    EXPECT_EQ(record.error_no, f.result);
    EXPECT_EQ(GbkToUtf8(record.error_info), f.error_info);
    EXPECT_EQ(record.system_error_no, f.system_error_no);
    EXPECT_EQ(GbkToUtf8(record.system_error_info), f.system_error_info);
  }
}

TEST_F(CustomSqlIntegrationTest, ANormalSubServiceRunsTheForwardedSql) {
  const CallOutcome outcome = Call(
      1019, {Param("sql", "select sid, username from v$session where sid in (41, 57) order by sid"),
             Param("error_pathinfo", "client -> agent"), Param("timeout", 60)});
  EXPECT_EQ(outcome.result, 0);
  const Dataset& rows = OnlyDataset(outcome);
  ASSERT_EQ(rows.RowCount(), 2u);
  EXPECT_EQ(ValueOf(rows, 1, rows.fields[0].name), "57");
  EXPECT_EQ(ValueOf(rows, 1, rows.fields[1].name), "APP_ORDER");
  EXPECT_TRUE(outcome.business_log.empty());

  // What the sub-service received: the host's tags copied, the request as sent.
  ASSERT_EQ(sub_service().received().size(), 1u);
  // A copy, so that packet below can refer into it for the rest of the test.
  const ReceivedMessage message = sub_service().received()[0];
  // The timeout parameter is in seconds: 60 * 1000 = 60000 ms.
  EXPECT_EQ(message.timeout_ms, 60000);
  EXPECT_EQ(message.tags.at(3), std::vector<Value>{Value::Integer(0)});
  EXPECT_EQ(message.tags.at(5), std::vector<Value>{Value::Integer(508099)});
  EXPECT_EQ(message.tags.at(6), std::vector<Value>{Value::Integer(kIncomingCallerValue)});
  EXPECT_EQ(message.tags.at(46), std::vector<Value>{Value::Integer(kIncomingNode)});
  EXPECT_EQ(message.tags.at(4), std::vector<Value>{Value::Integer(kIncomingSubsystem)});
  EXPECT_EQ(message.tags.at(52), std::vector<Value>{Value::Text("begin SynCallSubService")});
  // Presence is checked for this tag, not its value.
  ASSERT_EQ(message.tags.count(44), 1u);
  RecordSet forwarded;
  ASSERT_EQ(message.tags.at(8).size(), 1u);
  // Tag 8 holds the request packed as one record set. Unpacking it shows that the three parameters
  // arrive under their names and in the order they were given.
  const std::string& packet = message.tags.at(8)[0].bytes;
  ASSERT_TRUE(UnpackRecordSet(packet.data(), packet.size(), &forwarded));
  EXPECT_EQ(FieldNames(forwarded.datasets.at(0)), (Names{"sql", "error_pathinfo", "timeout"}));
}

// The parameter is multiplied by 1000 and raised to kIncomingTimeoutMs when it is lower, so -5
// gives the caller's value too. Zero counts as not given and yields 140000. The last case gets
// there by overflow: 2^29 * 1000 is 125 * 2^32, whose low 32 bits are all 0.
TEST_F(CustomSqlIntegrationTest, TheTimeoutIsAtLeastTheCallersAndDefaultsTo140Seconds) {
  const struct {
    std::vector<RequestParameter> request;
    int timeout_ms;
  } cases[] = {
      {{}, 140000},
      {{Param("timeout", 30)}, kIncomingTimeoutMs},
      {{Param("timeout", 10)}, kIncomingTimeoutMs},
      {{Param("timeout", -5)}, kIncomingTimeoutMs},
      {{Param("timeout", 536870912)}, 140000},  // 2^29 seconds wrap to 0 ms
  };
  // The sub-service records a message in this mode even though the call then times out, so the
  // replies can be ignored.
  StartHost("[sub_service]\nmode = timeout\n");
  for (const auto& c : cases) Call(1019, c.request);
  const std::vector<ReceivedMessage> received = sub_service().received();
  // The sizes must agree first, because message i is matched with case i by position.
  ASSERT_EQ(received.size(), std::size(cases));
  for (size_t i = 0; i < received.size(); ++i) {
    EXPECT_EQ(received[i].timeout_ms, cases[i].timeout_ms) << "case " << i;
  }
}

TEST_F(CustomSqlIntegrationTest, ANormalAnswersReturnCodeAndItsErrorTextReachTheClient) {
  // No mode is set, so the sub-service answers normally, but with 5 as its return code.
  StartHost("[sub_service]\nreturn_code = 5\n");
  const CallOutcome five = Call(1019, {Param("sql", "select 1 as one")});
  EXPECT_EQ(five.result, 5) << "the called function's own code";
  const Dataset& body = OnlyDataset(five);
  ASSERT_EQ(body.RowCount(), 1u);
  EXPECT_EQ(ValueOf(body, 0, body.fields[0].name), "1");

  // The same host still has return_code = 5, yet a statement that fails gives 116 and a log record
  // with -1, as the "error" mode does.
  const CallOutcome failed = Call(1019, {Param("sql", "select * from v$nothing")});
  EXPECT_EQ(failed.result, 116);
  EXPECT_EQ(ValueOf(OnlyDataset(failed), 0, "error_info").rfind("ORA-00942: table or view does not exist", 0), 0u);
  ASSERT_EQ(failed.business_log.size(), 1u);
  EXPECT_EQ(failed.business_log[0].system_error_no, -1);
}

}  // namespace
}  // namespace agenthost
