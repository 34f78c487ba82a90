/*
 * Runs each registered function on each pair of hostile request and host state, and checks that
 * the reply is bounded, well formed and true to what the host did. HostStates couples a scripted
 * host with the texts its failures must yield. The checks build the full expected text first and
 * then accept a bounded cut of it. BadInputTest sets up host, request and reply afresh for each
 * pair, calls the entry point, and passes the outcome to ExpectSoundReply, which chooses its
 * checks by function_id.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "capture/stdout_capture.h"
#include "queries/monitor_queries.h"
#include "robustness/fault_host.h"
#include "robustness/gbk_cut.h"
#include "robustness/hostile_input.h"
#include "robustness/registered_functions.h"
#include "testing/expected_replies.h"
#include "testing/gbk.h"
#include "testing/pending_error.h"
#include "testing/test_data_source.h"

// Named by the function, not by the record's bytes.
void PrintTo(const AgentFunctionInfo& info, std::ostream* out) { *out << info.caption; }

namespace dovin::robustness {
namespace {

using testing::FakeCallContext;
using testing::Gbk;
using testing::ScriptedMessage;
using testing::Table;

// A host's mood, and what it makes a forwarded call say.
struct HostState {
  std::string name;
  // Applied to a fresh host before the call; it may script the database, the connection and the
  // forwarded call.
  std::function<void(FakeCallContext*)> setup;
  std::string error_text;       // the database's, when it fails
  std::string forwarding_info;  // the full "error_info" of 1019; none when it succeeds
  size_t forwarding_bound;      // the cut it gets
};

// HalfWay scripts the same text into three fields of the answer, so one argument fills all three
// text places.
std::string Refused(const std::string& text) {
  return Gbk(u8"路由不能转发[") + text + Gbk(u8"],发送者信息 = [") + text +
         Gbk(u8"] 插件ID = [") + text + Gbk(u8"] 节点编号 = [0] 子系统编号 = [0]");
}

std::vector<HostState> HostStates() {
  // The lambdas below capture this by value, as they run after this function has returned.
  const std::string long_text = LongGbkText();
  return {
      {"Answers", [](FakeCallContext* host) { MakeHealthy(host); }, kDatabaseError, "", 0},
      {"Unreachable",
       [](FakeCallContext* host) {
         // The healthy host is laid down first and the two faults are put on top of it.
         MakeHealthy(host);
         NoConnection()(host);
         SyncCallGives(-2)(host);
       },
       kDatabaseError,
       Gbk(u8"业务受理中，请稍后检查是否成功[功能号[508099] 节点编号[0] 子系统编号[0]]"), 499},
      // Connects, then fails whatever is asked, at length.
      {"Refuses",
       [long_text](FakeCallContext* host) {
         // A non-empty list limits what connects. The test later adds the source that the request
         // names, so here too the connection succeeds and the statement is what fails.
         host->data_sources = {testing::kTestDefaultDataSource};
         host->database.SetErrorText(long_text);
         StatementFails(1031)(host);
         Answers(-1, [long_text](ScriptedMessage* a) { a->At(20).texts[0] = long_text; })(host);
       },
       long_text, long_text, 500},
      // Answers the first query only, at length.
      {"HalfWay",
       [long_text](FakeCallContext* host) {
         MakeHealthy(host);
         host->database.SetErrorText(long_text);
         QueryFails(1)(host);
         StatementFails(1031)(host);
         Answers(1, [long_text](ScriptedMessage* a) {
           a->At(20).texts[0] = long_text;
           a->At(10).texts[0] = long_text;
           a->At(10).texts[3] = long_text;
         })(host);
       },
       long_text, Refused(long_text), 499},
  };
}

// Gives the first parameter of that name, or null when there is none. The pointer leads into
// params and is good only as long as the vector is unchanged.
const testing::Param* Find(const std::vector<testing::Param>& params, const std::string& name) {
  for (const testing::Param& p : params) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// An empty name counts like a missing one: both lead to the default source.
std::string ResolvedDataSource(const std::vector<testing::Param>& params) {
  const testing::Param* p = Find(params, "data_source");
  return p && !p->value.empty() ? p->value : testing::kTestDefaultDataSource;
}

// The execution path before its cut, and the cut: a given path of 500 bytes
// or more is cut to 500 without the link, else the whole to 499.
std::pair<std::string, size_t> ExpectedPath(const std::vector<testing::Param>& params) {
  // A missing or empty path counts as one blank. The link is 26 bytes long, so a given path of 490
  // bytes makes 516 and is cut to 499, while one of 500 never gets the link.
  const testing::Param* p = Find(params, "error_pathinfo");
  const std::string given = p && !p->value.empty() ? p->value : " ";
  if (given.size() >= 500) return {given, 500};
  return {given + " -> SubServiceCall(508099)", 499};
}

enum class Layout { kData, kGeneralError, kEmptyReader, kSubServiceError };

// Order counts as well as content: column i must agree with column i in name, type, width and
// scale.
bool Declares(const Table& table, const std::vector<testing::Column>& columns) {
  if (table.columns.size() != columns.size()) return false;
  for (size_t i = 0; i < columns.size(); ++i) {
    const testing::Column& a = table.columns[i];
    const testing::Column& b = columns[i];
    if (a.name != b.name || a.type != b.type || a.width != b.width || a.scale != b.scale) {
      return false;
    }
  }
  return true;
}

// Recognises a reply by its declared columns, since nothing else in it tells an error from data.
// The last two error layouts share names and types and differ only in width, 255 against 500 for
// path and info, so Declares must compare widths. Whatever matches none of them is data.
Layout LayoutOf(const Table& table) {
  if (Declares(table, {{"error_no", 'I', 255, 4}, {"error_info", 'S', 255, 4},
                       {"assert", 'S', 255, 4}})) {
    return Layout::kGeneralError;
  }
  if (Declares(table, {{"error_pathinfo", 'S', 255, 4}, {"error_no", 'S', 255, 4},
                       {"error_info", 'S', 255, 4}})) {
    return Layout::kEmptyReader;
  }
  if (Declares(table, {{"error_pathinfo", 'S', 500, 4}, {"error_no", 'S', 255, 4},
                       {"error_info", 'S', 500, 4}})) {
    return Layout::kSubServiceError;
  }
  return Layout::kData;
}

// Gathers both variants of each catalogue entry; texts that occur twice fall together in the set.
std::set<std::string> CatalogueTexts() {
  std::set<std::string> texts;
  for (int entry = 0; entry < kMonitorQueryCount; ++entry) {
    for (int variant = 0; variant < 2; ++variant)
      texts.insert(MonitorQueryText(static_cast<CatalogEntry>(entry), variant));
  }
  return texts;
}

// Built statements fit 256-byte buffers, the detail query a 512-byte one;
// catalogue texts and the client's own query go as they are.
void ExpectStatementsBounded(const FakeCallContext& host,
                             const std::vector<testing::Param>& params) {
  static const std::set<std::string> catalogue = CatalogueTexts();
  const testing::Param* sql = Find(params, "sql");
  for (const std::string& entry : host.database.log()) {
    // A log entry is a kind, then ": ", then the statement. The first ": " is the border, as the
    // statement may hold more of them.
    const std::string text = entry.substr(entry.find(": ") + 2);
    if (entry.rfind("query: ", 0) == 0) {
      if (catalogue.count(text) || (sql && text == sql->value)) continue;
      // The limits leave one byte of the buffer for the NUL: 511 of 512, 255 of 256.
      const bool detail = text.rfind("select b.sid, b.serial#", 0) == 0;
      EXPECT_LE(text.size(), detail ? 511u : 255u) << text.substr(0, 80);
    } else {
      // Entries of other kinds get no exemption, not even for a catalogue text.
      EXPECT_LE(text.size(), 255u) << text.substr(0, 80);
    }
  }
}

// Expects one row of -1, a text and a null. The opening words of the text tell which failure is
// reported, and that decides what it is compared with. A failed ASSERT leaves only this function,
// so the caller goes on with its own checks.
void ExpectGeneralErrorText(const Table& reply, const HostState& state,
                            const FakeCallContext& host,
                            const std::vector<testing::Param>& params) {
  ASSERT_EQ(1u, reply.rows.size());
  const auto& row = reply.rows[0];
  EXPECT_EQ("-1", row[0].value_or("null"));
  EXPECT_FALSE(row[2].has_value());
  const std::string info = row[1].value_or("");
  EXPECT_LE(info.size(), 255u);
  if (info.rfind(Gbk(u8"系统忙(数据库连接["), 0) == 0) {
    // The text must name the source that was asked for last, and back() needs a list that is not
    // empty.
    ASSERT_FALSE(host.requested_data_sources.empty());
    EXPECT_EQ(ResolvedDataSource(params), host.requested_data_sources.back());
    EXPECT_TRUE(IsBoundedCut(
        info, testing::ConnectionUnavailableText(ResolvedDataSource(params)), 255));
  } else if (info.rfind(Gbk(u8"执行SQL语句失败["), 0) == 0) {
    EXPECT_TRUE(IsBoundedCut(info, testing::StatementFailedText(state.error_text),
                             255));
  } else {
    // What remains are complaints about the request itself, short enough to be compared whole.
    EXPECT_TRUE(info == Gbk(u8"非法的SID编号") || info == Gbk(u8"非法的SERIAL#编号"))
        << testing::Utf8(info);
  }
}

// An empty forwarding_info marks the state in which forwarding succeeds, and then the reply must
// be a copy of the session table. Otherwise the result is 113 or 116, and the row must carry the
// same number as text.
void ExpectForwardingReply(const testing::MemoryWriter& reply, int32_t result,
                           const HostState& state, const std::vector<testing::Param>& params) {
  const Table& table = reply.tables().back();
  if (state.forwarding_info.empty()) {
    EXPECT_EQ(0, result);
    EXPECT_EQ(CopiedTable(SessionTable()), reply.calls());
    return;
  }
  EXPECT_TRUE(result == 113 || result == 116) << result;
  ASSERT_EQ(Layout::kSubServiceError, LayoutOf(table));
  ASSERT_EQ(1u, table.rows.size());
  const auto& row = table.rows[0];
  EXPECT_EQ(std::to_string(result), row[1].value_or("null"));
  const std::string path = row[0].value_or("");
  const std::string info = row[2].value_or("");
  EXPECT_LE(path.size(), 500u);
  EXPECT_LE(info.size(), 500u);
  // Path and info are cut separately, each with its own bound: 499 or 500, depending on how the
  // text came about.
  const auto [full_path, path_bound] = ExpectedPath(params);
  EXPECT_TRUE(IsBoundedCut(path, full_path, path_bound));
  EXPECT_TRUE(IsBoundedCut(info, state.forwarding_info, state.forwarding_bound));
}

void ExpectSoundReply(int32_t function_id, const testing::MemoryWriter& reply, int32_t result,
                      const HostState& state, const FakeCallContext& host,
                      const std::vector<testing::Param>& params) {
  // Each Reset or Begin adds 1. A second one would mean that a reply was begun and then started
  // over.
  int starts = 0;
  for (const std::string& call : reply.calls()) starts += call == "Reset" || call == "Begin";
  EXPECT_LE(starts, 1);
  for (const Table& table : reply.tables()) {
    for (const auto& row : table.rows) EXPECT_EQ(table.columns.size(), row.size());
  }
  ExpectStatementsBounded(host, params);

  const Table& last = reply.tables().back();
  const Layout layout = LayoutOf(last);
  // 1000 must succeed in each host state, with one row per registered function. 1019 has its own
  // error layout, so both return before the general check below. 1017 and 1018 may also give 1031,
  // the code with which some host states fail a statement.
  switch (function_id) {
    case 1000:
      EXPECT_EQ(0, result);
      EXPECT_EQ(3u, last.columns.size());
      EXPECT_EQ(RegisteredFunctions().size(), last.rows.size());
      return;
    case 1019:
      ExpectForwardingReply(reply, result, state, params);
      return;
    case 1017:
    case 1018:
      EXPECT_TRUE(result == 0 || result == -1 || result == 1031) << result;
      break;
    default:
      EXPECT_TRUE(result == 0 || result == -1) << result;
  }
  // A failure never passes for success, nor the other way round.
  EXPECT_EQ(result != 0, layout == Layout::kGeneralError);
  if (layout == Layout::kGeneralError) ExpectGeneralErrorText(last, state, host, params);
  // The client's query must reach the database unchanged and first; without a sql parameter the
  // log shows (null). This can be checked only when a source was requested and something was
  // logged.
  if (function_id == 1999 && !host.requested_data_sources.empty() &&
      !host.database.log().empty()) {
    const testing::Param* sql = Find(params, "sql");
    EXPECT_EQ("query: " + (sql ? sql->value : std::string("(null)")),
              host.database.log().front());
  }
}

class BadInputTest : public ::testing::TestWithParam<AgentFunctionInfo> {};

TEST_P(BadInputTest, EveryRequestGetsABoundedReplyAndGivesEverythingBack) {
  const AgentFunctionInfo& info = GetParam();
  for (const HostileRequest& hostile : HostileRequests()) {
    for (const HostState& state : HostStates()) {
      SCOPED_TRACE(hostile.name + " on a host that " + state.name);
      FakeCallContext host;
      state.setup(&host);
      // An empty list is left empty: adding a name would turn it into a list that limits
      // connections.
      if (!host.data_sources.empty()) host.data_sources.insert(ResolvedDataSource(hostile.params));
      testing::TableReader request(testing::RequestTable(hostile.params));
      request.SetPacket("packed request");
      testing::MemoryWriter reply;

      // Declared outside the block so that it outlives the capture, which ends before the checks
      // print anything.
      int32_t result;
      {
        StdoutCapture out;  // failed forwarded calls print their record
        // Error replies read the pending system error, so a code left over from an earlier round
        // must not get into this one.
        testing::SetPendingSystemError(0);
        result = info.entry_point(&host, &request, &reply);
      }

      ExpectSoundReply(info.function_id, reply, result, state, host, hostile.params);
      // The ledger must balance, and the request, the incoming message and the created ones must
      // not be released by the function: their counts stay 0.
      EXPECT_TRUE(host.ledger.Balanced());
      EXPECT_EQ(0, request.given_back());
      EXPECT_EQ(0, host.incoming.released());
      for (const auto& sent : host.created) EXPECT_EQ(0, sent->released());
    }
  }
}

// The caption becomes part of the test's name, so captions must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryFunction, BadInputTest, ::testing::ValuesIn(RegisteredFunctions()),
                         [](const auto& info) { return std::string(info.param.caption); });

}  // namespace
}  // namespace dovin::robustness
