/*
 * Builds the texts and requests that strain the library's handling of length, encoding and integer
 * range. Each text becomes one request that carries it in all three text parameters, and each
 * integer extreme becomes two. With 12 texts, 5 extremes and the request without parameters, that
 * makes 23.
 */
#include "robustness/hostile_input.h"

#include <climits>

#include "testing/gbk.h"

namespace dovin::robustness {
namespace {

std::string Repeated(const std::string& unit, size_t length) {
  // Adds whole units only, so no character is split: a 10-byte unit fits 10240 times into 102400
  // bytes. The unit must not be empty, or the loop would not end.
  std::string text;
  while (text.size() + unit.size() <= length) text += unit;
  return text;
}

}  // namespace

std::string LongGbkText() { return Repeated(testing::Gbk(u8"数据库错误"), kHostileLength); }

std::vector<HostileText> HostileTexts() {
  // The leading "a" moves each lead byte to an odd offset, so a cut at an even bound falls inside
  // a character. "\x7F" "b" is split because b would otherwise be read as a hex digit of the
  // escape.
  return {
      {"Empty", ""},
      {"LongAscii", std::string(kHostileLength, 'x')},
      {"LongGbk", LongGbkText()},
      {"LongGbkOddStart", "a" + LongGbkText()},
      {"LongLeadBytes", std::string(kHostileLength, '\x81')},
      {"LongFF", std::string(kHostileLength, '\xFF')},
      {"LoneLead81AtEnd", "ora\x81"},
      {"LoneLeadFEAtEnd", "ora\xFE"},
      {"LongLoneLeadAtEnd", std::string(kHostileLength - 1, 'y') + "\xFE"},
      {"FF", "\xFF"},
      {"EmbeddedHighBytes", "o\x81\xFFr\xFE" "@a\x80\xA1\x7F" "b"},
      {"Gbk", testing::Gbk(u8"财务库")},
  };
}

std::vector<HostileRequest> HostileRequests() {
  std::vector<HostileRequest> requests;
  for (const HostileText& t : HostileTexts()) {
    requests.push_back({"Text" + t.name,
                        {{"data_source", t.bytes},
                         {"error_pathinfo", t.bytes},
                         {"sql", t.bytes},
                         {"sid", 12},
                         {"serial#", 345},
                         {"session_id", 42},
                         {"version", 10},
                         {"timeout", 1}}});
  }
  const std::vector<std::pair<std::string, int>> extremes = {
      {"IntMin", INT_MIN}, {"MinusOne", -1}, {"Zero", 0}, {"One", 1}, {"IntMax", INT_MAX}};
  for (const auto& [name, value] : extremes) {
    requests.push_back({"Integers" + name,
                        {{"sid", value},
                         {"serial#", value},
                         {"session_id", value},
                         {"version", value},
                         {"timeout", value}}});
    // An ordinary sid leaves the serial number as the only extreme value.
    requests.push_back({"Serial" + name, {{"sid", 12}, {"serial#", value}}});
  }
  requests.push_back({"Nothing", {}});
  return requests;
}

}  // namespace dovin::robustness
