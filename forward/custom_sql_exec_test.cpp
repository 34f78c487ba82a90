/*
 * Runs mf_CustomSqlExec against a scripted host, once for each time-out case and once with a send
 * that fails. The sync_call script decides the outcome, the context keeps what was sent and with
 * which wait, and the reply writer lists its calls as text. Both tests end by checking that the
 * host's ledger balances.
 */
#include "forward/custom_sql_exec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "capture/stdout_capture.h"
#include "testing/fake_host.h"
#include "testing/gbk.h"
#include "testing/table_bytes.h"

namespace dovin {
namespace {

using testing::FakeCallContext;
using testing::MemoryWriter;
using testing::Param;
using testing::RequestTable;
using testing::ScriptedMessage;
using dovin::StdoutCapture;
using testing::Table;
using testing::TableReader;

// An empty timeout_seconds leaves the parameter out of the request, and an empty floor_ms leaves
// item 15 of the incoming message alone.
struct TimeoutCase {
  const char* what;
  std::optional<int> timeout_seconds;
  std::optional<int> floor_ms;
  int waited_ms;
};

TEST(CustomSqlExecTest, ForwardsTo508099AndRelaysTheAnswer) {
  // The conversion wraps in 32 bits: 2^29 * 1000 is a multiple of 2^32 and gives 0, hence 140000.
  // Both -5 seconds (-5000 ms) and 2^31-1 seconds (-1000 ms) stay below 0, pass the test for 0 and
  // become 5000 in SynCallSubService.
  const std::vector<TimeoutCase> cases = {
      {"no timeout", std::nullopt, std::nullopt, 140000},
      {"timeout 0", 0, std::nullopt, 140000},
      {"timeout 0, larger floor", 0, 200000, 200000},
      {"timeout 30", 30, std::nullopt, 30000},
      {"timeout 30, larger floor", 30, 45000, 45000},
      {"timeout -5", -5, std::nullopt, 5000},
      {"timeout 2^29 wraps to 0", 1 << 29, std::nullopt, 140000},
      {"timeout 2^31-1 wraps below 0", 2147483647, std::nullopt, 5000},
  };
  const Table body{"", 0, {{"N", 'I', 10, 0}}, {{"42"}}};
  for (const TimeoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCallContext context;
    if (c.floor_ms) context.incoming.At(15).integers[0] = *c.floor_ms;
    ScriptedMessage* answer = context.NewAnswer();
    answer->At(7).integers[0] = 0;
    answer->At(8).raw = testing::PackTables({body});
    context.sync_call = [answer](Message*, Message** place, int) {
      *place = answer;
      return 0;
    };
    std::vector<Param> params = {{"sql", "select 42 from dual"}};
    if (c.timeout_seconds) params.emplace_back("timeout", *c.timeout_seconds);
    TableReader request(RequestTable(params));
    request.SetPacket("raw request");
    MemoryWriter reply;

    EXPECT_EQ(0, mf_CustomSqlExec(&context, &request, &reply));
    ASSERT_EQ(1u, context.sent.size());
    EXPECT_EQ(c.waited_ms, context.sent[0].timeout_ms);
    const ScriptedMessage& sent = *context.created.at(0);
    // Node, subsystem and caller value are passed as 0 and the incoming message has none, so just
    // three items are set; 11 is the length of "raw request".
    EXPECT_EQ((std::vector<std::string>{"3:SetInteger(0,0)", "5:SetInteger(508099,0)",
                                        "8:SetRaw(11)"}),
              sent.log());
    EXPECT_EQ(0, sent.released());
    EXPECT_EQ((std::vector<std::string>{"AddField(N,I,10,0)", "AddString(42)"}), reply.calls());
    EXPECT_TRUE(context.ledger.Balanced());
  }
}

TEST(CustomSqlExecTest, GivesTheForwardingFailureCode) {
  FakeCallContext context;
  context.sync_call = [](Message*, Message**, int) { return -2; };
  TableReader request(RequestTable({{"timeout", 1}}));
  MemoryWriter reply;
  StdoutCapture out;  // the host offers no business log here
  EXPECT_EQ(113, mf_CustomSqlExec(&context, &request, &reply));
  // Begin and three AddField calls come first, which puts the path at index 4, the code at 5 and
  // the error text at 6.
  ASSERT_GE(reply.calls().size(), 7u);
  EXPECT_EQ("AddString(  -> SubServiceCall(508099))", reply.calls()[4]);
  EXPECT_EQ("AddInteger(113)", reply.calls()[5]);
  EXPECT_TRUE(context.ledger.Balanced());
}

}  // namespace
}  // namespace dovin
