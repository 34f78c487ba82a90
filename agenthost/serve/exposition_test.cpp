/*
 * Compares the whole text of two families whose samples are added interleaved, so that grouping,
 * label order, escaping and number format are checked together, and expects a sample of an
 * undeclared family to throw.
 */
#include "agenthost/serve/exposition.h"

#include <gtest/gtest.h>

namespace agenthost {
namespace {

TEST(ExpositionTest, GroupsEachFamilyUnderItsHeaderAndEscapesLabels) {
  Exposition out;
  out.Family("a_total", "counter", "Calls\nper \\ function");
  out.Family("b", "gauge", "B");
  out.Sample("a_total", {{"caption", "say \"hi\"\\\n"}}, 1);
  out.Sample("b", {}, 0.25);
  out.Sample("a_total", {{"caption", "x"}, {"n", "2"}}, 3e10);
  EXPECT_EQ(out.Text(),
            "# HELP a_total Calls\\nper \\\\ function\n"
            "# TYPE a_total counter\n"
            "a_total{caption=\"say \\\"hi\\\"\\\\\\n\"} 1\n"
            "a_total{caption=\"x\",n=\"2\"} 30000000000\n"
            "# HELP b B\n"
            "# TYPE b gauge\n"
            "b 0.25\n");
  EXPECT_THROW(out.Sample("c", {}, 1), std::logic_error);
}

}  // namespace
}  // namespace agenthost
