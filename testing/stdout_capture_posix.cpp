/*
 * Points the standard output descriptor at a temporary file and back, flushing stdio first so that
 * buffered text lands on the right side.
 */
#include "testing/stdout_capture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace dovin::testing {

StdoutCapture::StdoutCapture() {
  std::fflush(stdout);
  char name[] = "/tmp/dovin-stdout-XXXXXX";
  file_fd_ = mkstemp(name);
  if (file_fd_ < 0) throw std::runtime_error("mkstemp");
  // The open descriptors keep the nameless file alive until they close.
  unlink(name);
  saved_fd_ = dup(STDOUT_FILENO);
  dup2(file_fd_, STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture() {
  std::fflush(stdout);
  dup2(saved_fd_, STDOUT_FILENO);
  close(saved_fd_);
  close(file_fd_);
}

std::string StdoutCapture::Text() {
  std::fflush(stdout);
  std::string text;
  char buffer[4096];
  off_t offset = 0;
  ssize_t n;
  // pread leaves the file position alone, where printing continues.
  while ((n = pread(file_fd_, buffer, sizeof buffer, offset)) > 0) {
    text.append(buffer, n);
    offset += n;
  }
  return text;
}

}  // namespace dovin::testing
