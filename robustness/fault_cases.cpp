/*
 * Holds failure points of the agent functions as rows of data, and one checker that runs a row.
 * The builders state the request, the fault and the exact reply expected. The checker sets up a
 * healthy fake host, breaks it in that one way, calls the registered function and compares the
 * recorded reply calls, the result, and what was obtained and given back. For the forwarding
 * function 1019 it also checks the log record, either printed or handed to a business log that all
 * cases in the process share.
 */
#include "robustness/fault_cases.h"

#include <gtest/gtest.h>

#include <memory>

#include "capture/stdout_capture.h"
#include "robustness/registered_functions.h"
#include "testing/expected_replies.h"
#include "testing/gbk.h"
#include "testing/pending_error.h"
#include "testing/test_data_source.h"

namespace dovin::robustness {
namespace {

using testing::ConnectionUnavailableReply;
using testing::ConnectionUnavailableText;
using testing::CopiedGeneralErrorReply;
using testing::DeadlockReportFields;
using testing::EmptyReaderReply;
using testing::FakeCallContext;
using testing::GeneralErrorReply;
using testing::Gbk;
using testing::ScriptedMessage;
using testing::StatementFailedReply;
using testing::StatementFailedText;
using testing::SubServiceErrorReply;

// A connection-unavailable reply must name kDefault when the request has no data_source and kNamed
// when it asks for that one, so the rows show which source the function went to.
const std::string kDefault = testing::kTestDefaultDataSource;
const std::string kNamed = kNamedDataSource;
const std::string kOra = kDatabaseError;
const std::vector<testing::Param> kNamedRequest = {{"data_source", kNamed}};

std::vector<FaultCase> CatalogueCases() {
  std::vector<FaultCase> cases;
  for (int32_t id = 1001; id <= 1015; ++id) {
    cases.push_back({"NoConnection", id, {}, NoConnection(), {},
                     ConnectionUnavailableReply(kDefault), -1});
    cases.push_back({"QueryFails", id, kNamedRequest, QueryFails(0), {},
                     StatementFailedReply(kOra), -1});
  }
  return cases;
}

std::vector<FaultCase> TopSqlCases() {
  // Data sets written before a failure stay in the reply, so each prefix builds on the last: when
  // the third run fails, two copied tables and the opening of LOGIC_READ stand ahead of the error.
  // Each run takes its own connection, which is why ConnectionsGiven(1) fails the second run.
  const Calls first = {"SetDatasetName(SHARABLE_MEMORY)"};
  const Calls second = Concat({first, CopiedTable(SessionTable()), {"NewDataset(PHYSICAL_READ,0)"}});
  const Calls third = Concat({second, CopiedTable(SessionTable()), {"NewDataset(LOGIC_READ,0)"}});
  const Calls unavailable = ConnectionUnavailableReply(kNamed);
  const Calls failed = StatementFailedReply(kOra);
  return {
      {"FirstRunNoConnection", 1020, kNamedRequest, NoConnection(), first, unavailable, -1},
      {"FirstQueryFails", 1020, kNamedRequest, QueryFails(0), first, failed, -1},
      {"SecondRunNoConnection", 1020, kNamedRequest, ConnectionsGiven(1), second, unavailable, -1},
      {"SecondQueryFails", 1020, kNamedRequest, QueryFails(1), second, failed, -1},
      {"ThirdRunNoConnection", 1020, kNamedRequest, ConnectionsGiven(2), third, unavailable, -1},
      {"ThirdQueryFails", 1020, kNamedRequest, QueryFails(2), third, failed, -1},
  };
}

std::vector<FaultCase> OwnQueryCases() {
  const std::vector<testing::Param> request = {{"data_source", kNamed},
                                               {"sql", "select * from t"}};
  return {
      {"NoConnection", 1999, request, NoConnection(), {}, ConnectionUnavailableReply(kNamed), -1},
      {"QueryFails", 1999, request, QueryFails(0), {}, StatementFailedReply(kOra), -1},
      {"QueryFailsWithoutErrorText", 1999, request, Both(QueryFails(0), NoErrorText()), {},
       StatementFailedReply(""), -1},
  };
}

std::vector<FaultCase> DeadlockCases() {
  // Query 0 fetches the waiters, with the cycles 3-7 and 5-9, and each member then has a detail
  // query. So query 1 is for session 3, query 2 for 7 and query 3 for 5 in the second cycle, and
  // rows already written stay ahead of the error. A failure in fetching the waiters is expected as
  // a copied reply, with no report fields before it.
  const Calls fields = DeadlockReportFields();
  return {
      {"NoTemporaryWriter", 1016, {}, NoTemporaryWriter(), {}, EmptyReaderReply(), -1},
      {"WaitersNoConnection", 1016, {}, NoConnection(), {},
       CopiedGeneralErrorReply(ConnectionUnavailableText(kDefault)), -1},
      {"WaitersQueryFails", 1016, kNamedRequest, QueryFails(0), {},
       CopiedGeneralErrorReply(StatementFailedText(kOra)), -1},
      {"DetailNoConnection", 1016, kNamedRequest, ConnectionsGiven(1), fields,
       ConnectionUnavailableReply(kNamed), -1},
      {"FirstDetailFails", 1016, kNamedRequest, QueryFails(1), fields, StatementFailedReply(kOra),
       -1},
      {"SecondMemberDetailFails", 1016, kNamedRequest, QueryFails(2),
       Concat({fields, ReportRow(1, 3)}), StatementFailedReply(kOra), -1},
      {"SecondCycleDetailFails", 1016, kNamedRequest, QueryFails(3),
       Concat({fields, ReportRow(1, 3), ReportRow(1, 7)}), StatementFailedReply(kOra), -1},
  };
}

std::vector<FaultCase> SessionCases() {
  const std::vector<testing::Param> kill = {{"sid", 12}, {"serial#", 345}};
  const std::vector<testing::Param> locked = {{"session_id", 42}};
  // Shared by 1017 and 1018: a sid of 0 and a session_id of -1 are refused with the same text.
  // Rows with a bad number carry no fault, since the function must refuse them on a healthy host.
  const Calls bad_sid = GeneralErrorReply(Gbk(u8"非法的SID编号"));
  // Where the kill statement itself fails, the result is the database's own code, 1031, and not
  // the -1 of the other failures.
  return {
      {"BadSid", 1017, {{"sid", 0}, {"serial#", 345}}, {}, {}, bad_sid, -1},
      {"BadSerial", 1017, {{"sid", 12}, {"serial#", -3}}, {}, {},
       GeneralErrorReply(Gbk(u8"非法的SERIAL#编号")), -1},
      {"NoConnection", 1017, kill, NoConnection(), {}, ConnectionUnavailableReply(kDefault), -1},
      {"KillFails", 1017, kill, StatementFails(1031), {}, StatementFailedReply(kOra), 1031},
      {"BadSessionId", 1018, {{"session_id", -1}}, {}, {}, bad_sid, -1},
      {"NoConnection", 1018, locked, NoConnection(), {}, ConnectionUnavailableReply(kDefault), -1},
      {"LookupFails", 1018, locked, QueryFails(0), {}, StatementFailedReply(kOra), -1},
      {"KillAfterLookupFails", 1018, locked, StatementFails(1031), {},
       StatementFailedReply(kOra), 1031},
  };
}

// The result tells the stage that failed: 113 timed out, 114 no answer obtained, 116 refused by
// the route or the callee, 120 an answer without a usable body. The last number of a row is the
// system error number: what the synchronous call returned if it brought no answer, the answer's
// return code for 116, and -1 for a body problem or when no message could be made.
std::vector<FaultCase> ForwardingCases() {
  // A request without error_pathinfo gets a blank where the caller's path would stand; with
  // "client -> gw" the path becomes "client -> gw -> SubServiceCall(508099)".
  const std::string path = "  -> SubServiceCall(508099)";
  const std::string where = Gbk(u8"[功能号[508099] 节点编号[0] 子系统编号[0]]");
  const std::string timed_out = Gbk(u8"业务受理中，请稍后检查是否成功") + where;
  const std::string not_called = Gbk(u8"子服务调用失败") + where;
  const std::string no_body = Gbk(u8"业务包为空") + where;
  const std::string unreadable = Gbk(u8"解包错误") + where;
  auto refused = [](const std::string& route, const std::string& sender, const std::string& id) {
    return Gbk(u8"路由不能转发[") + route + Gbk(u8"],发送者信息 = [") + sender +
           Gbk(u8"] 插件ID = [") + id + Gbk(u8"] 节点编号 = [0] 子系统编号 = [0]");
  };
  // Sets the three texts that refused() expects back: field 20 for the route, field 10 for the
  // sender and the plug-in id. The plain answer leaves them alone, so the same sentence must then
  // appear with nothing in those brackets.
  auto routed = [](ScriptedMessage* answer) {
    answer->At(20).texts[0] = "svc.custom";
    answer->At(10).texts[0] = "node7";
    answer->At(10).texts[3] = "plugin42";
  };
  auto says = [](ScriptedMessage* answer) { answer->At(20).texts[0] = kDatabaseError; };
  // An absent body and one of length zero are different states of raw, yet both must give 120 with
  // the same text.
  auto no_body_at_all = [](ScriptedMessage* answer) { answer->At(8).raw.reset(); };
  auto empty_body = [](ScriptedMessage* answer) { answer->At(8).raw = ""; };
  auto garbage_body = [](ScriptedMessage* answer) { answer->At(8).raw = "not a record set"; };
  auto plain = [](ScriptedMessage*) {};
  const std::vector<testing::Param> request = {{"timeout", 1}};
  const std::vector<testing::Param> traced = {{"timeout", 1}, {"error_pathinfo", "client -> gw"}};
  return {
      {"TimedOut", 1019, request, SyncCallGives(-2), {}, SubServiceErrorReply(path, 113, timed_out),
       113, -2},
      {"NotSent", 1019, request, SyncCallGives(7), {}, SubServiceErrorReply(path, 114, not_called),
       114, 7},
      {"NoAnswer", 1019, request, SyncCallGives(0), {}, SubServiceErrorReply(path, 114, not_called),
       114, 0},
      {"NoMessageFactory", 1019, request, NoMessageFactory(), {},
       SubServiceErrorReply(path, 114, not_called), 114, -1},
      {"NoMessage", 1019, request, NoMessage(), {}, SubServiceErrorReply(path, 114, not_called),
       114, -1},
      {"RouteRefused", 1019, request, Answers(1, routed), {},
       SubServiceErrorReply(path, 116, refused("svc.custom", "node7", "plugin42")), 116, 1},
      {"RouteRefusedWithoutTexts", 1019, request, Answers(1, plain), {},
       SubServiceErrorReply(path, 116, refused("", "", "")), 116, 1},
      {"CalleeFailed", 1019, traced, Answers(-1, says), {},
       SubServiceErrorReply("client -> gw -> SubServiceCall(508099)", 116, kDatabaseError), 116,
       -1},
      {"CalleeFailedWithoutText", 1019, request, Answers(-1, plain), {},
       SubServiceErrorReply(path, 116, ""), 116, -1},
      {"NoBody", 1019, request, Answers(0, no_body_at_all), {},
       SubServiceErrorReply(path, 120, no_body), 120, -1},
      {"EmptyBody", 1019, request, Answers(0, empty_body), {},
       SubServiceErrorReply(path, 120, no_body), 120, -1},
      {"UnreadableBody", 1019, request, Answers(0, garbage_body), {},
       SubServiceErrorReply(path, 120, unreadable), 120, -1},
      {"NoBodyReader", 1019, request, Both(Answers(5, plain), NoBodyReader()), {},
       SubServiceErrorReply(path, 120, unreadable), 120, -1},
  };
}

// The one business log of this process: the library keeps the first it finds.
testing::RecordingBusinessLog* SharedBusinessLog() {
  // Not deleted, so a log pointer the library has kept stays valid until the process ends.
  static auto* log = new testing::RecordingBusinessLog;
  return log;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Moves on by one character, so overlapping matches count too: "aa" is found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

void ExpectLogged(const FaultCase& c, const FakeCallContext& host,
                  const testing::MemoryWriter& reply, const std::string& printed,
                  BusinessLogOffered offered, size_t records_before) {
  // A system error number of 0 means that no record is expected. NoAnswer is such a row: the call
  // returned 0, so its error reply comes without a log entry.
  const bool logs = c.system_error_no != 0;
  const std::string system_line =
      Gbk(u8"\n系统错误号: [") + std::to_string(c.system_error_no) + "]\n";
  if (offered == BusinessLogOffered::kNo) {
    EXPECT_EQ(logs ? 1u : 0u, Occurrences(printed, Gbk(u8"\n执行路径: [")))
        << testing::Utf8(printed);
    EXPECT_EQ(logs ? 1u : 0u, Occurrences(printed, system_line)) << testing::Utf8(printed);
    EXPECT_LE(host.queried_services.size(), logs ? 1u : 0u);
    return;
  }
  EXPECT_EQ("", printed);
  const auto& records = SharedBusinessLog()->records;
  // Has to be an ASSERT, because records.back() below needs an element. The count is compared with
  // the one before the call, as the shared log also holds the records of earlier cases.
  ASSERT_EQ(records_before + (logs ? 1 : 0), records.size());
  if (!logs) return;
  const auto& record = records.back();
  EXPECT_EQ(&host.incoming, record.request);
  const auto& row = reply.tables().back().rows.at(0);
  EXPECT_EQ(row.at(0), record.path);
  EXPECT_EQ(c.result, record.error_no);
  EXPECT_EQ(row.at(2), record.error_info);
  EXPECT_EQ(c.system_error_no, record.system_error_no);
}

}  // namespace

void PrintTo(const FaultCase& c, std::ostream* out) { *out << CaseName(c); }

std::string CaseName(const FaultCase& c) {
  // The id keeps apart cases of the same name, such as F1017_NoConnection and F1018_NoConnection.
  return "F" + std::to_string(c.function_id) + "_" + c.name;
}

std::vector<FaultCase> FaultCases() {
  std::vector<FaultCase> all;
  for (auto part : {CatalogueCases(), TopSqlCases(), OwnQueryCases(), DeadlockCases(),
                    SessionCases(), ForwardingCases()}) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

std::vector<FaultCase> ForwardingFaultCases() { return ForwardingCases(); }

void ExpectFaultHandled(const FaultCase& c, BusinessLogOffered offered) {
  const AgentFunction function = RegisteredFunction(c.function_id);
  ASSERT_NE(nullptr, function);
  FakeCallContext host;
  // The order matters: MakeHealthy would undo a fault set before it, for instance by filling the
  // data sources that NoConnection clears. Rows with a bad parameter have an empty fault, hence
  // the test before the call.
  MakeHealthy(&host);
  if (c.fault) c.fault(&host);
  if (offered == BusinessLogOffered::kYes) host.business_log = SharedBusinessLog();
  testing::TableReader request(testing::RequestTable(c.request));
  request.SetPacket("packed request");
  testing::MemoryWriter reply;
  const size_t records_before = SharedBusinessLog()->records.size();

  std::string printed;
  int32_t result;
  {
    // The block ends the capture before the checks below, so that their messages are printed and
    // not captured.
    StdoutCapture out;
    testing::SetPendingSystemError(0);  // the host's rule before every call
    result = function(&host, &request, &reply);
    printed = out.Text();
  }

  EXPECT_EQ(c.result, result);
  EXPECT_EQ(Concat({c.before, c.error_reply}), reply.calls());
  EXPECT_TRUE(host.ledger.Balanced());
  // These counts must stay at zero: the function may not release the request, the incoming message
  // or a message the host created for sending, even when it fails.
  EXPECT_EQ(0, request.given_back());
  EXPECT_EQ(0, host.incoming.released());
  for (const auto& sent : host.created) EXPECT_EQ(0, sent->released());
  if (c.function_id == 1019) {
    ExpectLogged(c, host, reply, printed, offered, records_before);
  } else {
    EXPECT_EQ("", printed);
    EXPECT_TRUE(host.queried_services.empty());
  }
}

}  // namespace dovin::robustness
