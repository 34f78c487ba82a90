/*
 * Runs tables of inputs through Trimmed and Lower, with GBK bytes among them to show that both
 * work on bytes.
 */
#include "agenthost/text/plain_text.h"

#include <gtest/gtest.h>

namespace agenthost {
namespace {

TEST(PlainTextTest, TrimmedTakesOnlyTheGivenBlanksAndOnlyAtTheEnds) {
  // The text with a zero byte is built with an explicit length, since a plain literal would end at
  // that byte; the zero is no blank and has to stay.
  const struct {
    std::string text;
    const char* blanks;
    std::string trimmed;
  } cases[] = {
      {" \t[args] \r\n", kWhiteSpace, "[args]"},
      {"a b\tc", kWhiteSpace, "a b\tc"},
      {" \t\r\n ", kWhiteSpace, ""},
      {"", kWhiteSpace, ""},
      {"x", kWhiteSpace, "x"},
      {" Bearer tok\t", kSpaceAndTab, "Bearer tok"},
      {"tok\r", kSpaceAndTab, "tok\r"},
      {"\r\n", kSpaceAndTab, "\r\n"},
      {std::string(" a\0b ", 5), kSpaceAndTab, std::string("a\0b", 3)},
      {" \xd6\xd0 ", kSpaceAndTab, "\xd6\xd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Trimmed(c.text, c.blanks), c.trimmed) << c.text;
}

TEST(PlainTextTest, LowerChangesTheBytesOfAsciiCapitalsAlone) {
  // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII and must come through unchanged.
  const struct {
    std::string text;
    std::string lower;
  } cases[] = {
      {"Data_Sources [ARGS] @Z[", "data_sources [args] @z["},
      {"\xd6\xd0\xce\xc4", "\xd6\xd0\xce\xc4"},
      {u8"ÄÖ", u8"ÄÖ"},
      {"\x81\x41", "\x81\x61"},  // a GBK trail byte changes too
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Lower(c.text), c.lower) << c.text;
}

}  // namespace
}  // namespace agenthost
