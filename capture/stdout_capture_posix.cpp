/*
 * Points standard output's descriptor at an unlinked temporary file, so writes that bypass stdio
 * are caught as well, and reads the bytes back from that file. saved_ keeps the real output and
 * doubles as the sign that a capture is live: Text and Finish test it first, and the destructor
 * relies on that when Finish has already run.
 */
#include "capture/stdout_capture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace dovin {
namespace {

// The whole file from its start; pread leaves the offset that standard
// output shares with file untouched.
std::string ReadAll(int file) {
  std::string text;
  char buffer[4096];
  off_t offset = 0;
  ssize_t n;
  while ((n = pread(file, buffer, sizeof buffer, offset)) > 0) {
    text.append(buffer, n);
    offset += n;
  }
  return text;
}

}  // namespace

StdoutCapture::StdoutCapture() {
  std::fflush(stdout);
  const char* folder = std::getenv("TMPDIR");
  std::string name = std::string(folder && *folder ? folder : "/tmp") + "/dovin-stdout-XXXXXX";
  file_ = mkstemp(name.data());
  if (file_ < 0) return;
  unlink(name.c_str());
  saved_ = dup(STDOUT_FILENO);
  if (saved_ < 0 || dup2(file_, STDOUT_FILENO) < 0) {
    if (saved_ >= 0) close(saved_);
    close(file_);
    saved_ = file_ = -1;
  }
}

StdoutCapture::~StdoutCapture() { Finish(); }

std::string StdoutCapture::Text() {
  if (saved_ < 0) throw std::runtime_error("standard output is not caught");
  std::fflush(stdout);
  return ReadAll(file_);
}

std::string StdoutCapture::Finish() {
  if (saved_ < 0) return "";
  // Must come before dup2, or text still buffered would reach the real output instead of the file.
  std::fflush(stdout);
  dup2(saved_, STDOUT_FILENO);
  close(saved_);
  saved_ = -1;
  std::string caught = ReadAll(file_);
  close(file_);
  file_ = -1;
  return caught;
}

}  // namespace dovin
