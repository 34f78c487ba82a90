#ifndef DOVIN_ROBUSTNESS_GBK_CUT_H_
#define DOVIN_ROBUSTNESS_GBK_CUT_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace dovin::robustness {

// The longest prefix of text of at most bound bytes that does not end inside
// a double-byte character; read from the start, a lead byte (0x81..0xFE)
// claims the next byte too.
std::string GbkCut(const std::string& text, size_t bound);

// Whether text, read from the start, ends with a lead byte alone.
bool EndsInsideCharacter(const std::string& text);

// Whether actual is full cut to bound bytes as above. A lead byte that
// stands alone at the very end of full may be dropped as well: it starts a
// character that is not there.
::testing::AssertionResult IsBoundedCut(const std::string& actual, const std::string& full,
                                        size_t bound);

}  // namespace dovin::robustness

#endif  // DOVIN_ROBUSTNESS_GBK_CUT_H_
