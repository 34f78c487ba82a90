/*
 * Pins down the text helpers by their return values and by the bytes they leave behind. SafeText
 * is checked by pointer, since it gives back either the caller's own text or one shared blank.
 * CopyBounded runs through a table of cases, each on a buffer with a guard byte.
 */
#include "queries/text_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "testing/gbk.h"

namespace dovin {
namespace {

using testing::Gbk;

TEST(HasText, OnlyAPresentNonEmptyTextCounts) {
  EXPECT_EQ(HasText(nullptr), 0);
  EXPECT_EQ(HasText(""), 0);
  EXPECT_EQ(HasText(" "), 1);
  EXPECT_EQ(HasText("x"), 1);
}

TEST(SafeText, StandsInWithOneBlankForMissingText) {
  const char* blank = SafeText(nullptr);
  EXPECT_STREQ(blank, " ");
  EXPECT_EQ(SafeText(""), blank);
  // An array has its own address, so this shows that a text equal to the blank comes back itself,
  // not as the shared one.
  const char one_blank[] = " ";
  EXPECT_EQ(SafeText(one_blank), one_blank);
  const char word[] = "path";
  EXPECT_EQ(SafeText(word), word);
}

TEST(AppendText, AppendsBehindTheCurrentText) {
  char destination[16] = "ab";
  EXPECT_EQ(AppendText(destination, "cd"), 0);
  EXPECT_STREQ(destination, "abcd");

  char empty[8] = {0};
  EXPECT_EQ(AppendText(empty, "->x"), 0);
  EXPECT_STREQ(empty, "->x");
}

TEST(AppendText, RefusesMissingInputAndWritesNothing) {
  char destination[8] = "ab";
  EXPECT_EQ(AppendText(destination, ""), -1);
  EXPECT_EQ(AppendText(destination, nullptr), -1);
  EXPECT_STREQ(destination, "ab");
  EXPECT_EQ(AppendText(nullptr, "cd"), -1);
}

struct CopyCase {
  const char* name;
  std::string text;  // GBK bytes
  bool absent;
  uint32_t n;
  std::string copied;
  int result;
};

// GoogleTest finds this through the argument's namespace; without it, a failing case would be
// printed as raw bytes.
void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

class CopyBoundedTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyBoundedTest, CopiesAtMostNBytesAndEndsWithNul) {
  const CopyCase& c = GetParam();
  // One byte beyond n + 1 shows that nothing is written past the bound.
  std::string buffer(c.n + 2, '#');
  // A std::string cannot hold a null pointer, so absent says when to pass one.
  const int result = CopyBounded(buffer.data(), c.absent ? nullptr : c.text.c_str(), c.n);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(std::string(buffer.c_str()), c.copied) << testing::Utf8(buffer.c_str());
  // With n = 3 the buffer has 5 bytes: 0 to 3 may be written, 4 must keep its '#'.
  EXPECT_EQ(buffer[c.n + 1], '#');
}

const std::string kZhong = Gbk(u8"中");  // D6 D0: its second byte is also a first-byte value
const std::string kKao = Gbk(u8"丂");    // 81 40: its second byte is ASCII '@'

// Two D6 D0 characters cut at 3 leave D6 D0 D6; the walk steps over the first pair, finds D6
// before the NUL and drops it. With "a" in front, a cut at 3 leaves 61 D6 D0, which stays whole
// although D0 alone could pass for a lead byte. An exact fit skips the walk, because text[n] is
// already the NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, CopyBoundedTest,
    ::testing::Values(
        CopyCase{"LongTextIsCut", "abcdef", false, 3, "abc", 0},
        CopyCase{"ShortTextIsWhole", "ab", false, 3, "ab", 0},
        CopyCase{"ExactFitIsWhole", "abc", false, 3, "abc", 0},
        CopyCase{"EmptyTextEmptiesDestination", "", false, 3, "", -1},
        CopyCase{"AbsentTextEmptiesDestination", "", true, 3, "", -1},
        CopyCase{"ZeroCountEmptiesDestination", "abc", false, 0, "", -1},
        CopyCase{"CutThroughCharacterDropsItsFirstByte", kZhong + kZhong, false, 3, kZhong, 0},
        CopyCase{"CutBehindCharacterKeepsItWhole", kZhong + "a", false, 2, kZhong, 0},
        CopyCase{"WholeCharacterAfterOddAsciiStaysWhole", "a" + kZhong + kZhong, false, 3,
                 "a" + kZhong, 0},
        CopyCase{"CutThroughCharacterAfterOddAscii", "a" + kZhong + kZhong, false, 4, "a" + kZhong,
                 0},
        CopyCase{"AsciiLikeSecondBytesAreNoCharacterStart", kKao + kKao + kKao, false, 5,
                 kKao + kKao, 0},
        CopyCase{"CutLeavingOnlyAFirstByteGivesEmptyText", kZhong, false, 1, "", 0},
        CopyCase{"TextEndingInWholeCharacterFits", "ab" + kZhong, false, 4, "ab" + kZhong, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyBounded, WithoutDestinationFails) { EXPECT_EQ(CopyBounded(nullptr, "abc", 3), -1); }

}  // namespace
}  // namespace dovin
