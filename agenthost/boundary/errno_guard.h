#ifndef AGENTHOST_BOUNDARY_ERRNO_GUARD_H_
#define AGENTHOST_BOUNDARY_ERRNO_GUARD_H_

#include <cerrno>

namespace agenthost {

// Puts errno back as it was found when the scope ends, so that a host
// operation (and the lab's work under it: SQLite and iconv touch errno
// freely) never leaves a stale error for the plug-in to report; when the
// operating system is why the operation failed, errno names that failure.
class ErrnoGuard {
 public:
  ErrnoGuard() : found_(errno) {}
  ~ErrnoGuard() { errno = system_error_ != 0 ? system_error_ : found_; }
  ErrnoGuard(const ErrnoGuard&) = delete;
  ErrnoGuard& operator=(const ErrnoGuard&) = delete;

  // The operation fails because of the system error code (0: not the system).
  void SystemFailed(int code) { system_error_ = code; }

 private:
  const int found_;
  int system_error_ = 0;
};

}  // namespace agenthost

#endif  // AGENTHOST_BOUNDARY_ERRNO_GUARD_H_
