/*
 * Checks FormatBounded around its two limits: length decides the result, while length - 1 decides
 * how many bytes are copied. Destinations filled with a marker show which bytes were written;
 * zeroed ones of length + 1 bytes can be read back as C strings. Standard output is captured where
 * the length warning is expected or must stay away.
 */
#include "forward/format_bounded.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/stdout_capture.h"
#include "testing/gbk.h"

namespace dovin {
namespace {

using testing::Gbk;
using dovin::StdoutCapture;

// Neither zero nor a byte of the texts formatted into such destinations, so padding and copied
// text both stand out from it.
constexpr char kUntouched = '#';

// A destination of length + 1 bytes, all kUntouched, so every byte that
// FormatBounded writes or leaves shows.
std::string Filled(size_t length) { return std::string(length + 1, kUntouched); }

// The result compares the whole formatted length with length, not with the copy: 500 bytes into
// length 500 give 500 although 499 are copied, and 501 give -1.
struct FitCase {
  const char* what;
  size_t text_length;
  int32_t result;
};

TEST(FormatBoundedTest, CopiesLikeStrncpyOfLengthMinusOne) {
  const std::vector<FitCase> cases = {
      {"short text", 30, 30},
      {"empty text", 0, 0},
      {"one byte below the copy", 498, 498},
      {"exactly the copy", 499, 499},
      {"exactly the length", 500, 500},
      {"one over the length", 501, -1},
      {"far over the length", 700, -1},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text(c.text_length, 'a');
    std::string destination = Filled(500);
    EXPECT_EQ(c.result, FormatBounded(destination.data(), 500, "%s", text.c_str()));

    const size_t copied = std::min<size_t>(c.text_length, 499);
    EXPECT_EQ(text.substr(0, copied), destination.substr(0, copied));
    // Padding stops at byte 498: a 30-byte text is followed by 469 zeros, a 499-byte text by none.
    EXPECT_EQ(std::string(499 - copied, '\0'), destination.substr(copied, 499 - copied));
    EXPECT_EQ(kUntouched, destination[499]) << "byte length-1 is never written";
    EXPECT_EQ(kUntouched, destination[500]);
  }
}

TEST(FormatBoundedTest, FormatsItsValues) {
  char destination[501] = {0};
  EXPECT_EQ(27, FormatBounded(destination, 500, "%s -> SubServiceCall(%d)", " ", 508099));
  EXPECT_EQ(std::string("  -> SubServiceCall(508099)"), destination);
}

TEST(FormatBoundedTest, DropsTheLeadByteOfACharacterSplitByTheCut) {
  const std::string chinese = Gbk(u8"中文");
  char destination[501] = {0};
  // 498 + 4 bytes: the cut after 499 bytes leaves the lead byte of 中 alone.
  EXPECT_EQ(-1, FormatBounded(destination, 500, "%s%s", std::string(498, 'a').c_str(),
                              chinese.c_str()));
  EXPECT_EQ(std::string(498, 'a'), std::string(destination));

  // 497 + 4 bytes: 中 fits whole, 文 is cut away entirely.
  char second[501] = {0};
  EXPECT_EQ(-1, FormatBounded(second, 500, "%s%s", std::string(497, 'a').c_str(),
                              chinese.c_str()));
  // 497 + 2 bytes fill the copy exactly, so the split check runs and must leave the complete
  // character alone.
  EXPECT_EQ(std::string(497, 'a') + Gbk(u8"中"), std::string(second));
}

TEST(FormatBoundedTest, ATextWholeUpToItsLastByteStaysWhole) {
  // The trail byte at 499 is left in place by the copy and completes the
  // character, as when a 500-byte path is formatted over itself.
  char path[501] = {0};
  const std::string text = std::string(498, 'a') + Gbk(u8"中");
  ASSERT_EQ(500u, text.size());
  text.copy(path, text.size());
  // The path is value and destination at once, which works because the scratch is complete before
  // the destination is written. The whole text would be 500 + 26 = 526 bytes, hence -1.
  EXPECT_EQ(-1, FormatBounded(path, 500, "%s -> SubServiceCall(%d)", path, 508099));
  EXPECT_EQ(text, std::string(path));
}

TEST(FormatBoundedTest, WarnsAboutALengthBeyondTheScratchAndFormatsWithIt) {
  const std::string text(20000, 'b');
  std::string destination = Filled(18961);
  StdoutCapture out;
  EXPECT_EQ(-1, FormatBounded(destination.data(), 18961, "%s", text.c_str()));
  EXPECT_EQ("[========== string length 18961 beyond max length 18960 =========]\n", out.Text());
  EXPECT_EQ(std::string(18959, 'b'), destination.substr(0, 18959));
  // The length is lowered to 18960, so 18959 of the 18962 bytes are written and three markers
  // remain.
  EXPECT_EQ(std::string(3, kUntouched), destination.substr(18959));
}

TEST(FormatBoundedTest, ScratchSizedLengthDrawsNoWarning) {
  const std::string text(18959, 'c');
  std::string destination = Filled(18960);
  StdoutCapture out;
  // The warning needs a length above 18960; at exactly that length a text of 18959 bytes still
  // fits whole.
  EXPECT_EQ(18959, FormatBounded(destination.data(), 18960, "%s", text.c_str()));
  EXPECT_EQ("", out.Text());
  EXPECT_EQ(text, destination.substr(0, 18959));
}

TEST(FormatBoundedTest, RefusesNoDestinationAndLengthZero) {
  StdoutCapture out;
  EXPECT_EQ(-1, FormatBounded(nullptr, 500, "%s", "text"));
  // The null check comes before the length warning, so even an oversized length prints nothing.
  EXPECT_EQ(-1, FormatBounded(nullptr, 20000, "%s", "text"));
  std::string destination = Filled(0);
  EXPECT_EQ(-1, FormatBounded(destination.data(), 0, "%s", "text"));
  EXPECT_EQ(std::string(1, kUntouched), destination);
  EXPECT_EQ("", out.Text());
}

// The copy has room for length - 1 = 0 bytes, so neither text nor padding is written, yet the
// result is still the formatted length.
TEST(FormatBoundedTest, LengthOneCopiesNothing) {
  std::string destination = Filled(1);
  EXPECT_EQ(0, FormatBounded(destination.data(), 1, "%s", ""));
  EXPECT_EQ(1, FormatBounded(destination.data(), 1, "%s", "x"));
  EXPECT_EQ(std::string(2, kUntouched), destination);
}

}  // namespace
}  // namespace dovin
