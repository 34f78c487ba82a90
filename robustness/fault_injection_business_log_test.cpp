#include <gtest/gtest.h>

#include "robustness/fault_cases.h"

namespace dovin::robustness {
namespace {

// The host offers its business log; the library keeps the first it finds
// for the life of the process, which is why this binary stands alone.
class FaultWithBusinessLogTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultWithBusinessLogTest, OneErrorReplyOneRecordAndEverythingGivenBack) {
  ExpectFaultHandled(GetParam(), BusinessLogOffered::kYes);
}

INSTANTIATE_TEST_SUITE_P(Forwarding, FaultWithBusinessLogTest,
                         ::testing::ValuesIn(ForwardingFaultCases()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace dovin::robustness
