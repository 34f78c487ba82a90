#include "agenthost/text/gbk_text.h"

#include <gtest/gtest.h>

namespace agenthost {
namespace {

TEST(GbkTextTest, ConvertsGbkAndEscapesWhatIsNotGbk) {
  const struct {
    std::string gbk;
    bool escape_controls;
    std::string utf8;
    size_t columns;
  } cases[] = {
      {"\xd6\xb4\xd0\xd0\xd5\xfd\xb3\xa3", false, u8"执行正常", 8},
      {"SYS.\xd6\xd0", false, u8"SYS.中", 6},
      {"a\x80z", false, u8"a€z", 3},  // the euro sign, as the plug-in's texts write it
      {"\xff", false, "\\xFF", 4},
      {"end\xd6", false, "end\\xD6", 7},    // a lead byte without its trail
      {"\xd6\x7f", false, "\\xD6\x7f", 5},  // 0x7f trails nothing
      {"line\n\tnext", false, "line\n\tnext", 10},
      {"line\n\tnext", true, "line\\x0A\\x09next", 16},
      {"", false, "", 0},
  };
  for (const auto& c : cases) {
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

TEST(GbkTextTest, EveryTwoByteCharacterAndTheEuroGoThereAndBack) {
  std::string euro;
  ASSERT_TRUE(Utf8ToGbk(u8"€", &euro));
  EXPECT_EQ(euro, "\x80");
  EXPECT_EQ(GbkToUtf8("\x80"), u8"€");
  // GBK/1 to GBK/5 and the user-defined areas: lead 0x81-0xFE, trail
  // 0x40-0xFE but 0x7F. A pair that is shown is converted back to itself,
  // by the same code page the lab reads statements with.
  int shown = 0;
  for (int lead = 0x81; lead <= 0xfe; ++lead) {
    for (int trail = 0x40; trail <= 0xfe; ++trail) {
      if (trail == 0x7f) continue;
      const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = GbkToUtf8(pair);
      if (utf8.rfind("\\x", 0) == 0) continue;  // no character there
      ++shown;
      std::string back;
      ASSERT_TRUE(Utf8ToGbk(utf8, &back)) << std::hex << lead << ' ' << trail;
      EXPECT_EQ(back, pair) << std::hex << lead << ' ' << trail;
    }
  }
  // Each class is there: GBK/2 (hanzi), GBK/3 and /4 (extended), GBK/1
  // (symbols), GBK/5 (more symbols).
  for (const char* pair : {"\xb0\xa1", "\x81\x40", "\xaa\x40", "\xa1\xa1", "\xa8\x40"}) {
    EXPECT_EQ(GbkToUtf8(pair).find("\\x"), std::string::npos) << GbkToUtf8(pair, true);
  }
  EXPECT_GT(shown, 21000);
}

}  // namespace
}  // namespace agenthost
