/*
 * Checks how the system's message and the caller's text share the 255 bytes of an error text. One
 * parameterised test fills a SystemError and a zeroed buffer for each case, composes the text and
 * compares the whole string, so that the table of cases carries the rules.
 */
#include "queries/error_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "testing/gbk.h"

namespace dovin {
namespace {

using testing::Gbk;

const std::string kZhong = Gbk(u8"中");  // two bytes, the second also a first-byte value

std::string Ascii(size_t length) { return std::string(length, 'x'); }

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// caller_absent passes a null pointer in place of caller_text, which keeps "no text" apart from an
// empty one.
struct TextCase {
  const char* name;
  int system_code;
  std::string system_text;
  std::string caller_text;
  bool caller_absent;
  std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ComposeErrorTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ComposeErrorTextTest, JoinsSystemAndCallerTextWithin255Bytes) {
  const TextCase& c = GetParam();
  SystemError system;
  system.code = c.system_code;
  system.SetText(c.system_text.data(), c.system_text.size());
  // Zeroed because ComposeErrorText expects it: with nothing to copy, the buffer must still read
  // as an empty string.
  char text[kErrorTextSize] = {0};

  ComposeErrorText(system, c.caller_absent ? nullptr : c.caller_text.c_str(), text);

  EXPECT_EQ(std::string(text), c.expected);
  EXPECT_LE(std::string(text).size(), 255u);
}

// The cases turn on the bound of 255. A system text of 250 leaves five bytes, so "0123456789"
// becomes "01234". With 200 and 54 bytes used, a two-byte character would end at 256 and is
// dropped. An "a" and 127 pairs fill 255 exactly; this odd offset matters because the pair's
// second byte could pass for a first one. A system text of 254 letters leaves one byte for the
// caller, but 254 and a pair leave none: its full length of 256 counts, although the cut kept 254.
INSTANTIATE_TEST_SUITE_P(
    Texts, ComposeErrorTextTest,
    ::testing::Values(
        TextCase{"CallerTextAlone", 0, "", "0123456789", false, "0123456789"},
        TextCase{"NoText", 0, "", "", true, ""}, TextCase{"EmptyCallerText", 0, "", "", false, ""},
        TextCase{"CodeZeroIgnoresAnySystemText", 0, "stale\n", "mine", false, "mine"},
        TextCase{"LongCallerTextIsCut", 0, "", Ascii(300), false, Ascii(255)},
        TextCase{"CallerCharacterEndingAtTheBoundStays", 0, "", Ascii(253) + kZhong + "tail", false,
                 Ascii(253) + kZhong},
        TextCase{"CallerCharacterAcrossTheBoundGoes", 0, "", Ascii(254) + kZhong, false,
                 Ascii(254)},
        TextCase{"OddOffsetCharactersAtTheBoundStay", 0, "", "a" + Repeat(kZhong, 130), false,
                 "a" + Repeat(kZhong, 127)},
        TextCase{"SystemTextThenCallerText", 5, "Input/output error\n", "mine", false,
                 "Input/output error\nmine"},
        TextCase{"SystemTextAlone", 5, "Input/output error\n", "", true, "Input/output error\n"},
        TextCase{"NoSystemMessageLeavesCallerText", 5, "", "mine", false, "mine"},
        TextCase{"CallerTextFillsWhatSystemTextLeaves", 5, Ascii(250), "0123456789", false,
                 Ascii(250) + "01234"},
        TextCase{"CallerCharacterAcrossTheBoundAfterSystemText", 5, Ascii(200), Ascii(54) + kZhong,
                 false, Ascii(254)},
        TextCase{"SystemTextOf254LeavesOneByte", 5, Ascii(254), "mine", false, Ascii(254) + "m"},
        TextCase{"SystemTextOf255LeavesNoRoom", 5, Ascii(255), "mine", false, Ascii(255)},
        TextCase{"LongSystemTextIsCut", 5, Ascii(300), "mine", false, Ascii(255)},
        TextCase{"SystemCharacterAcrossTheBoundGoesAndStillNoRoom", 5, Ascii(254) + kZhong, "mine",
                 false, Ascii(254)},
        TextCase{"SystemCharactersAcrossTheBound", 5, Repeat(kZhong, 128), "mine", false,
                 Repeat(kZhong, 127)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dovin
