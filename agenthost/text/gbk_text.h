#ifndef AGENTHOST_TEXT_GBK_TEXT_H_
#define AGENTHOST_TEXT_GBK_TEXT_H_

#include <string>

namespace agenthost {

// GBK bytes as UTF-8 for people to read. A byte that begins no character
// that GBK assigns is shown as \xNN, and so are control characters when
// escape_controls is set: nothing is dropped. *columns, when given,
// receives the terminal width of the result.
std::string GbkToUtf8(const std::string& gbk, bool escape_controls = false,
                      size_t* columns = nullptr);

// False when utf8 is not UTF-8 or holds a character that GBK lacks.
bool Utf8ToGbk(const std::string& utf8, std::string* gbk);

}  // namespace agenthost

#endif  // AGENTHOST_TEXT_GBK_TEXT_H_
