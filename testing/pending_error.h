#ifndef DOVIN_TESTING_PENDING_ERROR_H_
#define DOVIN_TESTING_PENDING_ERROR_H_

#include <string>

namespace dovin::testing {

// A code for which the system has a message text: EACCES on POSIX,
// ERROR_ACCESS_DENIED on Windows.
extern const int kSampleSystemError;

// Leaves code pending on the calling thread, as the system would; 0 clears
// it, which is what a host does before each call.
void SetPendingSystemError(int code);

// The system's own message text for code, as the error reply must carry it.
std::string SystemMessage(int code);

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_PENDING_ERROR_H_
