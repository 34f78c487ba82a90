#include <gtest/gtest.h>

#include "robustness/fault_cases.h"

namespace dovin::robustness {
namespace {

// The host offers no business log, so failed forwarded calls print theirs.
class FaultWithoutBusinessLogTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultWithoutBusinessLogTest, OneErrorReplyAndEverythingGivenBack) {
  ExpectFaultHandled(GetParam(), BusinessLogOffered::kNo);
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, FaultWithoutBusinessLogTest,
                         ::testing::ValuesIn(FaultCases()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace dovin::robustness
