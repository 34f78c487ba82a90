/*
 * Cuts GBK text at whole characters and judges other cuts, both by one walk from the first byte,
 * since whether a byte leads or trails depends on those before it.
 */
#include "robustness/gbk_cut.h"

namespace dovin::robustness {
namespace {

bool IsLead(char byte) {
  // Where char is signed, 0x81 would compare as -127 without this.
  const auto b = static_cast<unsigned char>(byte);
  return b >= 0x81 && b <= 0xFE;
}

// The boundary reached, reading from the start, before passing bound.
size_t BoundaryWithin(const std::string& text, size_t bound) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t next = at + (IsLead(text[at]) ? 2 : 1);
    if (next > bound) break;
    at = next;
  }
  return at;
}

}  // namespace

std::string GbkCut(const std::string& text, size_t bound) {
  if (text.size() <= bound) return text;
  return text.substr(0, BoundaryWithin(text, bound));
}

// For "ora\x81" the walk stops at 3 of 4 bytes, as the lead claims a fifth.
bool EndsInsideCharacter(const std::string& text) {
  return BoundaryWithin(text, text.size()) != text.size();
}

::testing::AssertionResult IsBoundedCut(const std::string& actual, const std::string& full,
                                        size_t bound) {
  if (actual == GbkCut(full, bound)) return ::testing::AssertionSuccess();
  // Matters when full fits the bound: GbkCut then returns it whole, lone lead included.
  if (EndsInsideCharacter(full) && actual == GbkCut(full.substr(0, full.size() - 1), bound)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << actual.size() << " bytes \"" << actual.substr(0, 80) << "...\" are not "
         << full.size() << " bytes \"" << full.substr(0, 80) << "...\" cut to " << bound
         << " (expected " << GbkCut(full, bound).size() << " bytes)";
}

}  // namespace dovin::robustness
