/*
 * Keeps the pending error in errno and takes its text from strerror.
 */
#include "testing/pending_error.h"

#include <cerrno>
#include <cstring>

namespace dovin::testing {

const int kSampleSystemError = EACCES;

void SetPendingSystemError(int code) { errno = code; }

std::string SystemMessage(int code) { return std::strerror(code); }

}  // namespace dovin::testing
