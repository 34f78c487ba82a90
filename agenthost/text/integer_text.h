#ifndef AGENTHOST_TEXT_INTEGER_TEXT_H_
#define AGENTHOST_TEXT_INTEGER_TEXT_H_

#include <cstdint>
#include <string>

namespace agenthost {

// True when text is a whole decimal 32-bit integer (an optional sign, then
// digits, nothing else), stored in *value.
bool ParseInt32(const std::string& text, int32_t* value);

}  // namespace agenthost

#endif  // AGENTHOST_TEXT_INTEGER_TEXT_H_
