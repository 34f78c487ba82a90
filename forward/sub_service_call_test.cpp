/*
 * Drives SubServiceCall, SynCallSubService and PackSubServiceError against a scripted host and
 * checks return codes, reply calls, log records, message tags and releases. The SubServiceCall
 * tests build a Forwarding, script its context, run Call and then inspect its reply and the shared
 * log. The SynCallSubService tests set up a FakeCallContext themselves, since they look at the
 * sent message and the raw result. Expected Chinese texts are converted with Gbk first, because
 * the comparisons are made on bytes.
 */
#include "forward/sub_service_call.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/expected_replies.h"
#include "testing/fake_host.h"
#include "testing/gbk.h"
#include "testing/table_bytes.h"

namespace dovin {
namespace {

using testing::FakeCallContext;
using testing::Gbk;
using testing::MemoryWriter;
using testing::Param;
using testing::RecordingBusinessLog;
using testing::RequestTable;
using testing::ScriptedMessage;
using testing::Table;
using testing::TableReader;
using testing::Utf8;

constexpr char kPacket[] = "PACKET";
// Two leading blanks: an absent or empty earlier path counts as one blank, and the separator " ->
// " brings the other.
const std::string kBarePath = "  -> SubServiceCall(508099)";

// The host's one service. Every test offers it, so whichever finds it first,
// the records of each test land here; never destroyed, as the library keeps it.
RecordingBusinessLog& HostBusinessLog() {
  static RecordingBusinessLog* log = new RecordingBusinessLog;
  return *log;
}

// One forwarded call of function 508099, node 0, subsystem 0.
struct Forwarding {
  Forwarding() {
    // The log is shared by the whole binary, so old records must go before a call. A loop over
    // cases therefore builds a new Forwarding in each round; otherwise records.at(0) would still
    // be the first case's record.
    HostBusinessLog().records.clear();
    context.business_log = &HostBusinessLog();
  }

  // Leaves the place for the answer untouched, so Gives(0) plays a call that succeeds but brings
  // nothing back.
  void Gives(int result) {
    context.sync_call = [result](Message*, Message**, int) { return result; };
  }
  // Puts return_code into tag 7 and hands the message to the host's SyncCall. The lambda holds the
  // pointer, not a copy, so tags that a test adds through the returned pointer before Call are
  // part of the answer.
  ScriptedMessage* GivesAnswer(int return_code) {
    ScriptedMessage* answer = context.NewAnswer();
    answer->At(7).integers[0] = return_code;
    context.sync_call = [answer](Message*, Message** place, int) {
      *place = answer;
      return 0;
    };
    return answer;
  }
  // The request lives only for the duration of the call, while reply and context stay in the
  // struct for the checks that follow. The given node and subsystem numbers are 0, which lets the
  // incoming message supply them.
  int32_t Call(const std::vector<Param>& params = {}, int32_t timeout_ms = 30000) {
    TableReader request(RequestTable(params));
    request.SetPacket(kPacket);
    return SubServiceCall(&context, &request, &reply, timeout_ms, 508099, 0, 0, 0);
  }
  // The sent messages stay the host's.
  ::testing::AssertionResult NothingSentWasReleased() const {
    for (const auto& message : context.created) {
      if (message->released() != 0) return ::testing::AssertionFailure() << "sent message released";
    }
    return ::testing::AssertionSuccess();
  }

  FakeCallContext context;
  MemoryWriter reply;
};

// Bytes of a one-table record set, ready to be put into tag 8 of an answer.
std::string Body(const Table& table) { return testing::PackTables({table}); }

TEST(PackSubServiceErrorTest, BeginsThenDeclaresThreeFieldsAndOneRow) {
  MemoryWriter reply;
  // A field declared before the call shows what happens to a writer already in use. calls() is a
  // full history and keeps this entry in front of the reply's own calls, yet tables() must end up
  // with a single table.
  reply.AddField("left", 'S', 1, 0);
  EXPECT_EQ(120, PackSubServiceError(&reply, "p", 120, "i"));
  std::vector<std::string> expected = {"AddField(left,S,1,0)"};
  for (const std::string& call : testing::SubServiceErrorReply("p", 120, "i")) expected.push_back(call);
  EXPECT_EQ(expected, reply.calls());
  ASSERT_EQ(1u, reply.tables().size());
  EXPECT_EQ(1u, reply.tables()[0].rows.size());
}

// One way for a call to fail and what it must leave behind. code is both the return value and the
// number in the reply, and error_info must be the same in the reply and in the log. When logged is
// false, the two system error fields are not compared.
struct FailureCase {
  const char* what;
  std::function<void(Forwarding&)> script;
  int32_t code;
  std::string error_info;
  bool logged;
  int32_t system_error_no;
  std::string system_error_info;
};

// Builds the system error text of a record for function 508099, node 0 and subsystem 0.
// Failed("retcode", -1) has "(retcode[-1]," after the words for the failed call, followed by the
// node and subsystem numbers.
std::string Failed(const char* cause, int value) {
  return "SubServiceCall" + Gbk(u8"调用") + "[508099]" + Gbk(u8"失败") + "(" + Gbk(cause) + "[" +
         std::to_string(value) + "]," + Gbk(u8"节点编号[0],子系统编号[0])");
}

// The reply is packed for each failure, including the one case that writes no record: a call that
// returns 0 without an answer has no system error to report.
TEST(SubServiceCallTest, EveryFailurePacksItsReplyLogsAndGivesItsCode) {
  const std::string timed_out =
      Gbk(u8"业务受理中，请稍后检查是否成功[功能号[508099] 节点编号[0] 子系统编号[0]]");
  const std::string not_called = Gbk(u8"子服务调用失败[功能号[508099] 节点编号[0] 子系统编号[0]]");
  const std::string no_body = Gbk(u8"业务包为空[功能号[508099] 节点编号[0] 子系统编号[0]]");
  const std::string unreadable = Gbk(u8"解包错误[功能号[508099] 节点编号[0] 子系统编号[0]]");
  const std::string route_texts = Gbk(
      u8"路由不能转发[r1],发送者信息 = [s0] 插件ID = [p3] 节点编号 = [0] 子系统编号 = [0]");
  const std::string route_missing =
      Gbk(u8"路由不能转发[],发送者信息 = [] 插件ID = [] 节点编号 = [0] 子系统编号 = [0]");

  // Code 113 is the result -2, 114 a call that gave no answer, 116 an answer with return code 1 or
  // -1, and 120 an answer without a readable body. A missing factory or message counts as system
  // error -1. Body failures also record -1, whatever the answer's own return code: the unreadable
  // body comes with 5, and 5 appears nowhere in the expectation.
  const std::vector<FailureCase> cases = {
      {"time-out", [](Forwarding& f) { f.Gives(-2); }, 113, timed_out, true, -2,
       Failed(u8"超时", -2)},
      {"not sent", [](Forwarding& f) { f.Gives(7); }, 114, not_called, true, 7,
       Failed(u8"发送", 7)},
      {"no factory", [](Forwarding& f) { f.context.gives_factory = false; }, 114, not_called,
       true, -1, Failed(u8"发送", -1)},
      {"no message", [](Forwarding& f) { f.context.gives_message = false; }, 114, not_called,
       true, -1, Failed(u8"发送", -1)},
      {"back without answer", [](Forwarding& f) { f.Gives(0); }, 114, not_called, false, 0,
       ""},
      {"route not forwarded",
       [](Forwarding& f) {
         // Return code 1 composes its text from tag 20 index 0 and tag 10 indexes 0 and 3. The
         // case after this one leaves them out and expects empty brackets, not a different
         // failure.
         ScriptedMessage* answer = f.GivesAnswer(1);
         answer->At(20).texts[0] = "r1";
         answer->At(10).texts[0] = "s0";
         answer->At(10).texts[3] = "p3";
       },
       116, route_texts, true, 1, Failed(u8"retcode", 1)},
      {"route not forwarded, answer without texts", [](Forwarding& f) { f.GivesAnswer(1); },
       116, route_missing, true, 1, Failed(u8"retcode", 1)},
      {"refused with a long text",
       [](Forwarding& f) { f.GivesAnswer(-1)->At(20).texts[0] = std::string(800, 'e'); }, 116,
       std::string(500, 'e'), true, -1, Failed(u8"retcode", -1)},
      {"refused without text", [](Forwarding& f) { f.GivesAnswer(-1); }, 116, "", true, -1,
       Failed(u8"retcode", -1)},
      {"no body", [](Forwarding& f) { f.GivesAnswer(0); }, 120, no_body, true, -1,
       Failed(u8"retcode", -1)},
      {"empty body", [](Forwarding& f) { f.GivesAnswer(0)->At(8).raw = ""; }, 120, no_body,
       true, -1, Failed(u8"retcode", -1)},
      {"unreadable body",
       [](Forwarding& f) { f.GivesAnswer(5)->At(8).raw = "not a record set"; }, 120, unreadable,
       true, -1, Failed(u8"retcode", -1) + Gbk(u8"解包错误")},
      {"reader refused",
       [](Forwarding& f) {
         // The body is a packed record set this time, so the failure comes from the refused reader
         // alone. It must look the same as unreadable bytes.
         f.GivesAnswer(0)->At(8).raw = Body(Table{"", 0, {{"A"}}, {{"1"}}});
         f.context.pack.gives_reader = false;
       },
       120, unreadable, true, -1, Failed(u8"retcode", -1) + Gbk(u8"解包错误")},
  };

  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    Forwarding forwarding;
    c.script(forwarding);
    EXPECT_EQ(c.code, forwarding.Call());
    EXPECT_EQ(testing::SubServiceErrorReply(kBarePath, c.code, c.error_info), forwarding.reply.calls());

    const auto& records = HostBusinessLog().records;
    // An assertion that stops the test, because the checks below index records[0].
    ASSERT_EQ(c.logged ? 1u : 0u, records.size());
    if (c.logged) {
      // Compared by address: the record must carry the incoming message, not the one created for
      // the sub-service.
      EXPECT_EQ(&forwarding.context.incoming, records[0].request);
      EXPECT_EQ(kBarePath, records[0].path);
      EXPECT_EQ(c.code, records[0].error_no);
      EXPECT_EQ(c.error_info, records[0].error_info) << Utf8(records[0].error_info);
      EXPECT_EQ(c.system_error_no, records[0].system_error_no);
      EXPECT_EQ(c.system_error_info, records[0].system_error_info)
          << Utf8(records[0].system_error_info);
    }
    EXPECT_TRUE(forwarding.context.ledger.Balanced());
    EXPECT_TRUE(forwarding.NothingSentWasReleased());
  }
}

TEST(SubServiceCallTest, ARouteTextCutInsideACharacterLosesTheWholeCharacter) {
  Forwarding forwarding;
  // The single byte "a" is what makes the cut split a character. Without it the 13-byte prefix
  // would leave 486 bytes, exactly 243 two-byte characters, and nothing would have to be dropped.
  // The limit of 499 holds for this composed text; the text of a refusal with -1 keeps 500 bytes.
  std::string route = "a";
  for (int i = 0; i < 300; ++i) route += Gbk(u8"中");
  forwarding.GivesAnswer(1)->At(20).texts[0] = route;
  EXPECT_EQ(116, forwarding.Call());
  // 13 bytes of prefix and "a" leave 485 of the 499: 242 characters and a
  // lead byte, which goes.
  const std::string info = HostBusinessLog().records.at(0).error_info;
  EXPECT_EQ(Gbk(u8"路由不能转发[") + route.substr(0, 1 + 2 * 242), info);
  EXPECT_TRUE(forwarding.context.ledger.Balanced());
}

TEST(SubServiceCallTest, RelaysTheBodyAndTheCalledFunctionsReturnCode) {
  const std::string name = Gbk(u8"中文");
  const Table body{"", 0, {{"ID", 'I', 10, 0}, {"NAME", 'S', 30, 0}}, {{"1", "a"}, {"2", name}}};
  // With a readable body, 5 is an ordinary result: it is returned as it stands, the rows are
  // copied just as for 0, and nothing is logged.
  for (int return_code : {0, 5}) {
    SCOPED_TRACE(return_code);
    Forwarding forwarding;
    forwarding.GivesAnswer(return_code)->At(8).raw = Body(body);
    // Puts the reply's calls into the same ledger as the releases, so that the order of copying
    // and releasing can be read from one list.
    forwarding.reply.OnCall(
        [&forwarding](const std::string& call) { forwarding.context.ledger.Note("reply " + call); });
    EXPECT_EQ(return_code, forwarding.Call());

    // Fields come first and then the cells row by row. The integer column is copied as text too,
    // hence AddString(1) for ID.
    EXPECT_EQ((std::vector<std::string>{"AddField(ID,I,10,0)", "AddField(NAME,S,30,0)",
                                        "AddString(1)", "AddString(a)", "AddString(2)",
                                        "AddString(" + name + ")"}),
              forwarding.reply.calls());
    EXPECT_TRUE(HostBusinessLog().records.empty());
    EXPECT_TRUE(forwarding.context.ledger.Balanced());
    EXPECT_TRUE(forwarding.NothingSentWasReleased());
    // The body's reader goes back after the copy, and before its answer.
    const std::vector<std::string>& events = forwarding.context.ledger.events();
    // Guards the subtractions below: size() is unsigned, and with fewer than three events the
    // index would wrap around to a huge number.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ("reply AddString", events[events.size() - 3]);
    // rfind with position 0 tests for a prefix, so whatever the ledger appends after these words
    // does not matter.
    EXPECT_EQ(0u, events[events.size() - 2].rfind("Release body reader", 0)) << events[events.size() - 2];
    EXPECT_EQ(0u, events.back().rfind("Release answer", 0)) << events.back();
  }
}

// An earlier path of up to 499 bytes gets the call appended and the result is cut at 499. From 500
// bytes on, nothing is appended and the path itself is cut at 500. The appended part has 26 bytes,
// so 480 bytes would grow to 506 and keep only its first 19.
TEST(SubServiceCallTest, BuildsTheExecutionPath) {
  struct PathCase {
    const char* what;
    std::vector<Param> params;
    std::string path;
  };
  const std::string tail = " -> SubServiceCall(508099)";
  // 498 single bytes and one two-byte character make exactly 500, which fits. With one more "a" in
  // front, byte 500 is the first half of that character, so it goes and 499 bytes remain.
  const std::string whole_last = std::string(498, 'a') + Gbk(u8"中");
  const std::vector<PathCase> cases = {
      {"no path", {}, kBarePath},
      {"empty path", {{"error_pathinfo", ""}}, kBarePath},
      {"a blank", {{"error_pathinfo", " "}}, kBarePath},
      {"earlier calls", {{"error_pathinfo", "A -> SubServiceCall(1)"}},
       "A -> SubServiceCall(1)" + tail},
      {"480 bytes", {{"error_pathinfo", std::string(480, 'x')}},
       (std::string(480, 'x') + tail).substr(0, 499)},
      {"499 bytes", {{"error_pathinfo", std::string(499, 'x')}}, std::string(499, 'x')},
      {"500 bytes", {{"error_pathinfo", std::string(500, 'x')}}, std::string(500, 'x')},
      {"600 bytes", {{"error_pathinfo", std::string(600, 'x')}}, std::string(500, 'x')},
      {"500 bytes ending in a whole character", {{"error_pathinfo", whole_last}}, whole_last},
      {"a character across byte 500", {{"error_pathinfo", "a" + whole_last}},
       std::string(499, 'a')},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    Forwarding forwarding;
    // Any failure that is logged would do; a time-out puts the path into both the reply and the
    // record, where the two can be compared.
    forwarding.Gives(-2);
    EXPECT_EQ(113, forwarding.Call(c.params));
    ASSERT_EQ(1u, forwarding.reply.tables().size());
    ASSERT_EQ(1u, forwarding.reply.tables()[0].rows.size());
    // The path is the first cell of the reply's row. A null cell turns into a visible text here
    // instead of making value() throw.
    EXPECT_EQ(c.path, forwarding.reply.tables()[0].rows[0][0].value_or("(null)"));
    EXPECT_EQ(c.path, HostBusinessLog().records.at(0).path);
  }
}

// A timeout of 0 or less first becomes 5000, and then tag 15 of the incoming message can only
// raise it. With 0 and a floor of 4000 the wait stays 5000, while a floor of 9000 gives 9000. A
// floor of -1 changes nothing.
TEST(SubServiceCallTest, WaitsForTheTimeoutOrTheIncomingLowerBound) {
  struct TimeoutCase {
    int32_t timeout_ms;
    bool has_floor;
    int32_t floor_ms;
    int32_t waited_ms;
  };
  const std::vector<TimeoutCase> cases = {
      {30000, false, 0, 30000}, {0, false, 0, 5000},      {-5000, false, 0, 5000},
      {30000, true, 60000, 60000}, {30000, true, 30000, 30000}, {0, true, 4000, 5000},
      {0, true, 9000, 9000},     {30000, true, -1, 30000},
  };
  for (const TimeoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.timeout_ms) + " with floor " + std::to_string(c.floor_ms));
    Forwarding forwarding;
    // Tag 15 is set only when the case has a floor, which keeps an absent tag apart from one that
    // holds 0.
    if (c.has_floor) forwarding.context.incoming.At(15).integers[0] = c.floor_ms;
    forwarding.Gives(-2);
    forwarding.Call({}, c.timeout_ms);
    ASSERT_EQ(1u, forwarding.context.sent.size());
    EXPECT_EQ(c.waited_ms, forwarding.context.sent[0].timeout_ms);
  }
}

TEST(SubServiceCallTest, IncomingNodeAndSubsystemTravelButTheTextsShowTheGivenOnes) {
  Forwarding forwarding;
  // Both given numbers are 0, so tags 46 and 4 of the sent message take 461 and 41 from the
  // incoming one. The error text is still built from the given zeros, and whoever reads the log
  // sees node 0.
  forwarding.context.incoming.At(46).integers[0] = 461;
  forwarding.context.incoming.At(4).integers[0] = 41;
  forwarding.Gives(7);
  EXPECT_EQ(114, forwarding.Call());
  ASSERT_EQ(1u, forwarding.context.created.size());
  const auto& sent = forwarding.context.created[0]->log();
  EXPECT_EQ((std::vector<std::string>{"3:SetInteger(0,0)", "5:SetInteger(508099,0)",
                                      "46:SetInteger(461,0)", "4:SetInteger(41,0)",
                                      "8:SetRaw(6)"}),
            sent);
  EXPECT_EQ(Gbk(u8"子服务调用失败[功能号[508099] 节点编号[0] 子系统编号[0]]"),
            HostBusinessLog().records.at(0).error_info);
}

// One set of arguments and incoming tags with the writes it must cause. An entry of written names
// the tag, the setter and its arguments in call order; for SetRaw the number is the length, 6 for
// "PACKET".
struct TagCase {
  const char* what;
  std::function<void(ScriptedMessage&)> incoming;
  int32_t function_no, tag6_value, node_no, subsystem_no;
  std::vector<std::string> written;
};

// A given value other than 0 wins over the incoming tag, 0 falls back to that tag, and when
// neither exists the tag is not written. Tag 44 has no argument and comes from the incoming
// message alone. A function number of 0 leaves out tag 5.
TEST(SynCallSubServiceTest, WritesTheTagsInOrder) {
  const auto everything = [](ScriptedMessage& m) {
    // Only the presence of tag 52 counts: the sent message gets a fixed text, never "trace".
    m.At(52).texts[0] = "trace";
    m.At(6).integers[0] = 61;
    m.At(46).integers[0] = 461;
    m.At(4).integers[0] = 41;
    m.At(44).integers[0] = 441;
  };
  const std::vector<TagCase> cases = {
      {"bare incoming", [](ScriptedMessage&) {}, 508099, 0, 0, 0,
       {"3:SetInteger(0,0)", "5:SetInteger(508099,0)", "8:SetRaw(6)"}},
      {"incoming values passed on", everything, 508099, 0, 0, 0,
       {"3:SetInteger(0,0)", "52:SetString(begin SynCallSubService)", "5:SetInteger(508099,0)",
        "6:SetInteger(61,0)", "46:SetInteger(461,0)", "4:SetInteger(41,0)",
        "44:SetInteger(441,0)", "8:SetRaw(6)"}},
      {"given values win", everything, 508099, 7, 8, 9,
       {"3:SetInteger(0,0)", "52:SetString(begin SynCallSubService)", "5:SetInteger(508099,0)",
        "6:SetInteger(7,0)", "46:SetInteger(8,0)", "4:SetInteger(9,0)", "44:SetInteger(441,0)",
        "8:SetRaw(6)"}},
      {"no function number", [](ScriptedMessage&) {}, 0, 7, 8, 9,
       {"3:SetInteger(0,0)", "6:SetInteger(7,0)", "46:SetInteger(8,0)", "4:SetInteger(9,0)",
        "8:SetRaw(6)"}},
  };
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCallContext context;
    c.incoming(context.incoming);
    ScriptedMessage* given = context.NewAnswer();
    context.sync_call = [given](Message*, Message** place, int) {
      *place = given;
      return 0;
    };
    TableReader request(RequestTable({}));
    request.SetPacket(kPacket);
    Message* answer = nullptr;
    EXPECT_EQ(0, SynCallSubService(&context, &request, &answer, 1000, c.function_no,
                                   c.tag6_value, c.node_no, c.subsystem_no));
    // The answer must be the very message that SyncCall put in place, with no copy in between.
    EXPECT_EQ(given, answer);
    ASSERT_EQ(1u, context.created.size());
    ScriptedMessage& sent = *context.created[0];
    EXPECT_EQ(c.written, sent.log());
    EXPECT_EQ(std::string(kPacket), sent.At(8).raw.value_or(""));
    ASSERT_EQ(1u, context.sent.size());
    EXPECT_EQ(&sent, context.sent[0].message);
    EXPECT_EQ(1000, context.sent[0].timeout_ms);
    EXPECT_EQ(0, sent.released());
    // SynCallSubService leaves the answer to its caller, so the test releases it; without this the
    // ledger would not balance. The sent message gets no such release.
    answer->Release();
    EXPECT_TRUE(context.ledger.Balanced());
  }
}

TEST(SynCallSubServiceTest, ReadsTheIncomingValueBeforeWritingItAndThePacketBeforeItsLength) {
  FakeCallContext context;
  // Tags 6 and 4 stay unset, so the trace shows both patterns: an absent tag is asked for with
  // HasItem only, a present one is then read before the created message is touched.
  context.incoming.At(52).texts[0] = "trace";
  context.incoming.At(46).integers[0] = 461;
  context.incoming.At(44).integers[0] = 441;
  // One list takes the reads of both the messages and the request, which is what makes their
  // relative order visible. The packet's buffer must be asked for before its length, and both
  // before tag 8 is opened.
  std::vector<std::string> reads;
  context.TraceReadsTo(&reads);
  TableReader request(RequestTable({}));
  request.SetPacket(kPacket);
  request.TraceReadsTo(&reads);
  Message* answer = nullptr;

  SynCallSubService(&context, &request, &answer, 1000, 508099, 0, 0, 0);

  const std::vector<std::string> expected = {
      "created:Item(3)",    "incoming:HasItem(52)", "created:Item(52)",
      "incoming:Item(15)",  "created:Item(5)",      "incoming:HasItem(6)",
      "incoming:HasItem(46)", "incoming:Item(46)",  "created:Item(46)",
      "incoming:HasItem(4)", "incoming:HasItem(44)", "incoming:Item(44)",
      "created:Item(44)",   "PacketBuffer",         "PacketLength",
      "created:Item(8)"};
  EXPECT_EQ(reads, expected);
}

TEST(SynCallSubServiceTest, WithoutAMessageCallsNothingAndGivesMinusOne) {
  // A missing factory and a factory that yields no message must look alike to the caller: -1, no
  // send, and an answer pointer that is still null.
  for (bool factory : {false, true}) {
    SCOPED_TRACE(factory ? "factory gives no message" : "no factory");
    FakeCallContext context;
    context.gives_factory = factory;
    context.gives_message = false;
    TableReader request(RequestTable({}));
    Message* answer = nullptr;
    EXPECT_EQ(-1, SynCallSubService(&context, &request, &answer, 1000, 508099, 0, 0, 0));
    EXPECT_TRUE(context.sent.empty());
    EXPECT_EQ(nullptr, answer);
  }
}

TEST(SynCallSubServiceTest, PassesOnWhatSyncCallGivesAndAShortTimeoutBecomesTheDefault) {
  FakeCallContext context;
  context.sync_call = [](Message*, Message**, int) { return 9; };
  TableReader request(RequestTable({}));
  Message* answer = nullptr;
  // The result 9 comes back unchanged; turning results into error codes is left to SubServiceCall.
  // The timeout of -1 is replaced before the send, and even after a failed send the message is not
  // released.
  EXPECT_EQ(9, SynCallSubService(&context, &request, &answer, -1, 508099, 0, 0, 0));
  ASSERT_EQ(1u, context.sent.size());
  EXPECT_EQ(5000, context.sent[0].timeout_ms);
  EXPECT_EQ(0, context.created.at(0)->released());
}

}  // namespace
}  // namespace dovin
