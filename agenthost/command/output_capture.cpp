#include "agenthost/command/output_capture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace agenthost {

OutputCapture::OutputCapture() {
  std::fflush(stdout);
  const char* folder = std::getenv("TMPDIR");
  std::string name = std::string(folder && *folder ? folder : "/tmp") + "/agenthost-output-XXXXXX";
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

OutputCapture::~OutputCapture() { Finish(); }

std::string OutputCapture::Finish() {
  std::string caught;
  if (saved_ < 0) return caught;
  std::fflush(stdout);
  dup2(saved_, STDOUT_FILENO);
  close(saved_);
  saved_ = -1;
  char buffer[4096];
  ssize_t n;
  lseek(file_, 0, SEEK_SET);
  while ((n = read(file_, buffer, sizeof buffer)) > 0) caught.append(buffer, n);
  close(file_);
  file_ = -1;
  return caught;
}

}  // namespace agenthost
