/*
 * Writes a failed check to stderr, since abort may drop text still buffered for stdout.
 */
#include "fuzz/fuzz_check.h"

#include <cstdio>
#include <cstdlib>

namespace dovin::fuzz {

void CheckFailed(const char* file, int line, const char* condition, const std::string& what) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, condition, what.c_str());
  std::abort();
}

}  // namespace dovin::fuzz
