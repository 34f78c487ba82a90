/*
 * Checks the two steps that turn a session into the text of a Graphviz box: SessionLines, which
 * picks, converts and shortens what is shown, and GraphvizLabel, which escapes finished lines. The
 * steps are tested apart, so the expected lines of the first hold no Graphviz escapes.
 */
#include "agenthost/picture/session_label.h"

#include <gtest/gtest.h>

#include "agenthost/picture/deadlock_report_fixture.h"

namespace agenthost {
namespace {

TEST(SessionLabelTest, ShowsTheSessionAndTheFirstLineOfItsStatement) {
  // The statement opens with a line break and blanks. These are skipped before the first line is
  // taken, otherwise the shown statement would be empty.
  const RingMember member{63, 1142, "APP_PAY", Gbk(u8"支付对账"),
                          "\r\n  update payments\r\n   set done = 1"};
  EXPECT_EQ(SessionLines(2, 3, 4, member), (std::vector<std::string>{
                                               "cycle 2, session 3 of 4",
                                               "sid 63, serial# 1142",
                                               "username: APP_PAY",
                                               u8"program: 支付对账",
                                               "sql_text: update payments",
                                           }));
}

TEST(SessionLabelTest, StatementsAreCutByCharacterAndBadBytesShown) {
  // Sixty characters is the longest statement shown whole. With one more, 59 stay and the ellipsis
  // becomes the 60th. In the mixed case 58 letters and three Chinese characters make 61, so the
  // second Chinese character gives way to the ellipsis.
  const std::string sixty(60, 'x');
  const struct {
    std::string sql_text;
    std::string shown;
  } cases[] = {
      {sixty, sixty},
      {sixty + "y", std::string(59, 'x') + u8"…"},
      {std::string(58, 'x') + Gbk(u8"中文字"), std::string(58, 'x') + u8"中…"},
      {"   ", ""},
      {"select\t'\xff\xff' from dual", "select\\x09'\\xFF\\xFF' from dual"},
  };
  for (const auto& c : cases) {
    const RingMember member{1, 2, "U", "P", c.sql_text};
    EXPECT_EQ(SessionLines(1, 1, 2, member).back(), "sql_text: " + c.shown) << c.sql_text;
  }
}

TEST(SessionLabelTest, GraphvizLabelEscapesWhatGraphvizWouldRead) {
  const struct {
    std::vector<std::string> lines;
    std::string label;
  } cases[] = {
      {{"a", "b"}, "a\\lb\\l"},
      {{"C:\\new \\N \\G \\l"}, "C:\\\\new \\\\N \\\\G \\\\l\\l"},
      {{"\\xFF"}, "\\\\xFF\\l"},
      {{"a & b &lt; &#65;"}, "a &amp; b &amp;lt; &amp;#65;\\l"},
      {{"\"{<a|b>}\""}, "\"{<a|b>}\"\\l"},  // plain labels leave these alone
  };
  for (const auto& c : cases) EXPECT_EQ(GraphvizLabel(c.lines), c.label) << c.lines[0];
}

}  // namespace
}  // namespace agenthost
