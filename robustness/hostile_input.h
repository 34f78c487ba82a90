#ifndef DOVIN_ROBUSTNESS_HOSTILE_INPUT_H_
#define DOVIN_ROBUSTNESS_HOSTILE_INPUT_H_

#include <string>
#include <vector>

#include "testing/table_reader.h"

namespace dovin::robustness {

inline constexpr size_t kHostileLength = 100 * 1024;

// Texts that a client may send: 100 kB long, GBK at either byte parity,
// lone lead bytes, bytes that GBK never uses, and the empty text.
struct HostileText {
  std::string name;
  std::string bytes;
};
std::vector<HostileText> HostileTexts();

// A GBK text of 100 kB, for what the host itself says.
std::string LongGbkText();

struct HostileRequest {
  std::string name;
  std::vector<testing::Param> params;
};

// Requests with every parameter of every function: each hostile text in
// every text parameter (with sound integers), each integer extreme in every
// integer parameter, the serial number alone extreme, and nothing at all.
std::vector<HostileRequest> HostileRequests();

}  // namespace dovin::robustness

#endif  // DOVIN_ROBUSTNESS_HOSTILE_INPUT_H_
