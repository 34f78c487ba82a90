#ifndef DOVIN_TESTING_GBK_H_
#define DOVIN_TESTING_GBK_H_

#include <string>

namespace dovin::testing {

// The GBK bytes of a UTF-8 text, converted at run time by the system, so that an
// expectation never depends on how the compiler encodes the library's texts.
std::string Gbk(const std::string& utf8);

// The UTF-8 form of GBK bytes, for readable failure messages.
std::string Utf8(const std::string& gbk);

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_GBK_H_
