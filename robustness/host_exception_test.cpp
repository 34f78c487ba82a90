// A host object that throws in the middle of a call: every object the
// library holds at that moment goes back, in the order the host expects,
// and the call ends in its failure reply.
#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "robustness/fault_host.h"
#include "robustness/registered_functions.h"
#include "testing/expected_replies.h"
#include "testing/fake_host.h"
#include "testing/gbk.h"
#include "testing/memory_writer.h"
#include "testing/pending_error.h"
#include "testing/table_reader.h"

namespace dovin::robustness {
namespace {

using testing::Gbk;

struct ThrowCase {
  const char* name;
  int32_t function_id;
  std::vector<testing::Param> request;
  std::string throwing_call;  // the reply writer's first such call throws
  // What the library holds at that moment, in the order it must go back.
  std::vector<std::string> held;
  int32_t result;
  Calls reply;
};

void PrintTo(const ThrowCase& c, std::ostream* out) { *out << c.name; }

const std::string kFailure = Gbk(u8"内部错误[host writer failed]");

class HostExceptionTest : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(HostExceptionTest, WhatTheLibraryHoldsGoesBackAndTheCallFails) {
  const ThrowCase& c = GetParam();
  testing::FakeCallContext host;
  MakeHealthy(&host);
  testing::TableReader request(testing::RequestTable(c.request));
  request.SetPacket("packed request");
  testing::MemoryWriter reply;
  bool thrown = false;
  size_t events_before = 0;
  reply.OnCall([&](const std::string& call) {
    if (thrown || call != c.throwing_call) return;
    thrown = true;
    events_before = host.ledger.events().size();
    throw std::runtime_error("host writer failed");
  });

  testing::SetPendingSystemError(0);
  EXPECT_EQ(RegisteredFunction(c.function_id)(&host, &request, &reply), c.result);

  ASSERT_TRUE(thrown);
  EXPECT_TRUE(host.ledger.Balanced());
  // What went back after the throw, as "Destroy result set", innermost first.
  std::vector<std::string> given_back;
  const auto& events = host.ledger.events();
  for (size_t i = events_before; i < events.size(); ++i) {
    given_back.push_back(events[i].substr(0, events[i].find('#')));
  }
  EXPECT_EQ(given_back, c.held);
  EXPECT_EQ(SentReply(reply.calls()), c.reply);
}

const std::vector<testing::Param> kNamed = {{"data_source", kNamedDataSource}};

INSTANTIATE_TEST_SUITE_P(
    WhileHolding, HostExceptionTest,
    ::testing::Values(
        ThrowCase{"ResultSetAndConnection", 1011, kNamed, "AddString",
                  {"Destroy result set", "Release connection"}, -1,
                  testing::GeneralErrorReply(kFailure)},
        ThrowCase{"LookupAndConnection", 1018, {{"session_id", 42}}, "AddField",
                  {"Destroy result set", "Release connection"}, -1,
                  testing::GeneralErrorReply(kFailure)},
        ThrowCase{"DetailConnectionAndTemporaryWriter", 1016, kNamed, "AddInteger",
                  {"Destroy result set", "Release connection", "Release temporary writer"}, -1,
                  testing::GeneralErrorReply(kFailure)},
        ThrowCase{"BodyReaderAndAnswer", 1019, {}, "AddString",
                  {"Release body reader", "Release answer"}, 114,
                  testing::SubServiceErrorReply("->mf_CustomSqlExec()", 114, kFailure)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dovin::robustness
