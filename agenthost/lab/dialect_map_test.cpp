/*
 * Tests pattern matching on three entries added by hand, without a database. MatchOf gives the
 * mapped statement and leaves the numbers in captures_, where a test can compare them after the
 * call.
 */
#include "agenthost/lab/dialect_map.h"

#include <gtest/gtest.h>

namespace agenthost {
namespace {

class DialectMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(map_.Add("alter system kill session '%d,%d'", "kill", &error)) << error;
    // This pattern differs from the one before it only in its last piece. A text ending in
    // "immediate" fits the first entry up to the closing quote, fails on what is left over, and
    // must then reach this entry with fresh captures.
    ASSERT_TRUE(map_.Add("alter system kill session '%d,%d' immediate", "kill now", &error));
    ASSERT_TRUE(map_.Add("select b.sid from v$session b where b.sid = %d", "detail", &error));
  }

  // The statement that text maps to, or "" when none.
  std::string MatchOf(const std::string& text) {
    const std::string* statement = map_.Match(text, &captures_);
    // No entry maps to an empty statement, so "" can stand for no match.
    return statement != nullptr ? *statement : "";
  }

  DialectMap map_;
  std::vector<int64_t> captures_;
};

TEST_F(DialectMapTest, CapturesEachSignedIntegerInOrder) {
  EXPECT_EQ(MatchOf("alter system kill session '12,345'"), "kill");
  EXPECT_EQ(captures_, (std::vector<int64_t>{12, 345}));
  EXPECT_EQ(MatchOf("alter system kill session '-7,0' immediate"), "kill now");
  EXPECT_EQ(captures_, (std::vector<int64_t>{-7, 0}));
  // The largest 32-bit signed value.
  EXPECT_EQ(MatchOf("select b.sid from v$session b where b.sid = 2147483647"), "detail");
  EXPECT_EQ(captures_, (std::vector<int64_t>{2147483647}));
}

TEST_F(DialectMapTest, MatchesTheRestOfTheTextExactly) {
  const char* others[] = {
      "alter system kill session '12,345' immediate ",  // a trailing blank
      "ALTER SYSTEM KILL SESSION '12,345'",             // another case
      "alter system kill session '12, 345'",            // a blank before a capture
      "alter system kill session '12,+345'",            // a sign %d never writes
      "alter system kill session ',345'",               // a capture without digits
      "alter system kill session '12,-'",
      "alter system kill session '12,345",              // cut short
      "select b.sid from v$session b where b.sid = 99999999999999999999",  // too large
      "",
  };
  // The text is streamed into the message because the expected value is the same for all cases.
  for (const char* text : others) EXPECT_EQ(MatchOf(text), "") << text;
}

TEST_F(DialectMapTest, RefusesACaptureFollowedByADigit) {
  std::string error;
  EXPECT_FALSE(map_.Add("select %d0 from dual", "x", &error));
  EXPECT_NE(error.find("%d followed by a digit"), std::string::npos) << error;
  // The refused pattern was cut into a local entry that is dropped, so the three entries from
  // SetUp are all there is.
  EXPECT_EQ(map_.size(), 3u);
}

}  // namespace
}  // namespace agenthost
