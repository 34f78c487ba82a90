#ifndef AGENTHOST_BOUNDARY_ERRNO_GUARD_H_
#define AGENTHOST_BOUNDARY_ERRNO_GUARD_H_

#include <cerrno>

namespace agenthost {

// Puts errno back as it was found when the scope ends, so that a host
// operation never leaves a stale error for the plug-in to report. Keep()
// lets the error stand when an operating-system failure is why it failed.
class ErrnoGuard {
 public:
  ErrnoGuard() : saved_(errno) {}
  ~ErrnoGuard() {
    if (!keep_) errno = saved_;
  }
  ErrnoGuard(const ErrnoGuard&) = delete;
  ErrnoGuard& operator=(const ErrnoGuard&) = delete;

  void Keep() { keep_ = true; }

 private:
  const int saved_;
  bool keep_ = false;
};

}  // namespace agenthost

#endif  // AGENTHOST_BOUNDARY_ERRNO_GUARD_H_
