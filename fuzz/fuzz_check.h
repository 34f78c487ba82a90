#ifndef DOVIN_FUZZ_FUZZ_CHECK_H_
#define DOVIN_FUZZ_FUZZ_CHECK_H_

#include <string>

namespace dovin::fuzz {

// Prints where and why, then aborts, so that libFuzzer keeps the input.
[[noreturn]] void CheckFailed(const char* file, int line, const char* condition,
                              const std::string& what);

}  // namespace dovin::fuzz

// what is built only when condition fails.
#define DOVIN_FUZZ_CHECK(condition, what)                                          \
  do {                                                                             \
    if (!(condition)) ::dovin::fuzz::CheckFailed(__FILE__, __LINE__, #condition, what); \
  } while (0)

#endif  // DOVIN_FUZZ_FUZZ_CHECK_H_
