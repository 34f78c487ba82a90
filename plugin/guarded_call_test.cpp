/*
 * Runs small agent functions that throw, or finish, through Guarded and compares both the result
 * and the full list of writer calls with what is expected. Each case picks a function to guard
 * and, for some, a reply function other than the default. The last test takes CallGuarded alone
 * through its three outcomes.
 */
#include "plugin/guarded_call.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "forward/sub_service_call.h"
#include "testing/expected_replies.h"
#include "testing/gbk.h"
#include "testing/memory_writer.h"
#include "testing/pending_error.h"

namespace dovin {
namespace {

using testing::Gbk;

// Writes a field before throwing, so the cases show that the error reply follows what is already
// there and does not replace it.
int32_t ThrowsBadAlloc(CallContext*, RecordReader*, RecordWriter* reply) {
  reply->AddField("half", 'S', 255, 4);
  throw std::bad_alloc();
}
int32_t ThrowsRuntimeError(CallContext*, RecordReader*, RecordWriter*) {
  throw std::runtime_error("host gone");
}
int32_t ThrowsLongText(CallContext*, RecordReader*, RecordWriter*) {
  // Longer than the 256-byte failure text, so only the first 240 characters are expected in the
  // reply.
  throw std::runtime_error(std::string(600, 'x'));
}
// Not derived from std::exception, so it lands in the catch-all handler, which has no text to
// quote.
int32_t ThrowsInteger(CallContext*, RecordReader*, RecordWriter*) { throw 7; }
int32_t Completes(CallContext*, RecordReader*, RecordWriter*) { return 5; }
// Makes on_failure throw as well, which leaves Guarded with its fixed -1.
int32_t ReplyThrowsToo(RecordWriter*, const char*) { throw std::bad_alloc(); }

struct GuardCase {
  const char* name;
  AgentFunction function;
  int32_t result;
  std::vector<std::string> reply;
};

void PrintTo(const GuardCase& c, std::ostream* out) { *out << c.name; }

class GuardedTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(GuardedTest, AnExceptionEndsInTheReplyOfAFailedStep) {
  const GuardCase& c = GetParam();
  testing::MemoryWriter reply;
  testing::SetPendingSystemError(0);
  EXPECT_EQ(c.function(nullptr, nullptr, &reply), c.result);
  EXPECT_EQ(reply.calls(), c.reply);
}

// Joins the calls made before the throw to those of the error reply, in order.
std::vector<std::string> After(std::vector<std::string> before, std::vector<std::string> rest) {
  before.insert(before.end(), rest.begin(), rest.end());
  return before;
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, GuardedTest,
    ::testing::Values(
        GuardCase{"Completed", Guarded<Completes>, 5, {}},
        GuardCase{"OutOfMemory", Guarded<ThrowsBadAlloc>, -1,
                  After({"AddField(half,S,255,4)"}, testing::GeneralErrorReply(Gbk(u8"内存不足")))},
        GuardCase{"StandardException", Guarded<ThrowsRuntimeError>, -1,
                  testing::GeneralErrorReply(Gbk(u8"内部错误[host gone]"))},
        GuardCase{"LongExceptionTextIsCut", Guarded<ThrowsLongText>, -1,
                  testing::GeneralErrorReply(Gbk(u8"内部错误[") + std::string(240, 'x') + "]")},
        GuardCase{"AnythingElse", Guarded<ThrowsInteger>, -1,
                  testing::GeneralErrorReply(Gbk(u8"内部错误"))},
        GuardCase{"ForwardingHasItsOwnLayout", Guarded<ThrowsRuntimeError, PackForwardingBrokenOff>,
                  114,
                  testing::SubServiceErrorReply("->mf_CustomSqlExec()", 114,
                                                Gbk(u8"内部错误[host gone]"))},
        GuardCase{"NotEvenTheReplyLeavesWhatIsThere", Guarded<ThrowsBadAlloc, ReplyThrowsToo>, -1,
                  {"AddField(half,S,255,4)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CallGuarded, GivesTheBodysResultOrTheFailuresOrTheLastResort) {
  EXPECT_EQ(CallGuarded(0, [] { return 1; }, [] { return 2; }), 1);
  // The body's throw gives on_failure's 2; on the next line both throw, so the first argument, 0,
  // comes back.
  EXPECT_EQ(CallGuarded(0, []() -> int { throw 1; }, [] { return 2; }), 2);
  EXPECT_EQ(CallGuarded(0, []() -> int { throw 1; }, []() -> int { throw 2; }), 0);
}

}  // namespace
}  // namespace dovin
