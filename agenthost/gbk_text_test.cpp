/*
 * Checks the conversion between GBK and UTF-8 in both directions: a table of GBK inputs with the
 * UTF-8 text and column count expected of each, then a round trip and two inputs that have no way
 * back to GBK.
 */
#include "agenthost/gbk_text.h"

#include <gtest/gtest.h>

namespace agenthost {
namespace {

TEST(GbkTextTest, ConvertsGbkAndEscapesWhatIsNotGbk) {
  const struct {
    std::string gbk;
    bool escape_controls;
    std::string utf8;
    // A two-byte GBK character counts as two columns and an escape as its four characters, so
    // "a\x80z" takes 1 + 4 + 1 = 6.
    size_t columns;
  } cases[] = {
      {"\xd6\xb4\xd0\xd0\xd5\xfd\xb3\xa3", false, u8"执行正常", 8},
      {"SYS.\xd6\xd0", false, u8"SYS.中", 6},
      {"a\x80z", false, "a\\x80z", 6},
      {"\xff", false, "\\xFF", 4},
      {"end\xd6", false, "end\\xD6", 7},    // a lead byte without its trail
      {"\xd6\x7f", false, "\\xD6\x7f", 5},  // 0x7f trails nothing
      {"line\n\tnext", false, "line\n\tnext", 10},
      {"line\n\tnext", true, "line\\x0A\\x09next", 16},
      {"", false, "", 0},
  };
  for (const auto& c : cases) {
    // No case expects 99, so a count left unwritten fails even for the empty text.
    size_t columns = 99;
    EXPECT_EQ(GbkToUtf8(c.gbk, c.escape_controls, &columns), c.utf8);
    EXPECT_EQ(columns, c.columns) << c.utf8;
  }
}

TEST(GbkTextTest, Utf8ToGbkRefusesWhatGbkCannotHold) {
  std::string gbk;
  ASSERT_TRUE(Utf8ToGbk(u8"select '中文' from dual", &gbk));
  EXPECT_EQ(gbk, "select '\xd6\xd0\xce\xc4' from dual");
  EXPECT_EQ(GbkToUtf8(gbk), u8"select '中文' from dual");
  EXPECT_FALSE(Utf8ToGbk("\xf0\x9f\x98\x80", &gbk)) << "an emoji";
  EXPECT_FALSE(Utf8ToGbk("bad \xc3", &gbk)) << "a cut UTF-8 sequence";
}

}  // namespace
}  // namespace agenthost
