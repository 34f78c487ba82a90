#ifndef AGENTHOST_LAB_ERRNO_SCOPE_H_
#define AGENTHOST_LAB_ERRNO_SCOPE_H_

#include <cerrno>

namespace agenthost {

// Puts errno back as it was found when the scope ends, so that the lab's
// work (SQLite and iconv touch errno freely) never leaves a stale error for
// the plug-in to report; when the operating system is why an operation
// failed, errno names that failure instead.
class ErrnoScope {
 public:
  ErrnoScope() : found_(errno) {}
  ~ErrnoScope() { errno = system_error_ != 0 ? system_error_ : found_; }
  ErrnoScope(const ErrnoScope&) = delete;
  ErrnoScope& operator=(const ErrnoScope&) = delete;

  // The operation fails because of the system error code (0: not the system).
  void SystemFailed(int code) { system_error_ = code; }

 private:
  const int found_;
  int system_error_ = 0;
};

}  // namespace agenthost

#endif  // AGENTHOST_LAB_ERRNO_SCOPE_H_
