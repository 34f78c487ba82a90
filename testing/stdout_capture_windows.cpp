/*
 * Points standard output's descriptor at a temporary file and back, flushing stdio before each
 * switch and read.
 */
#include "testing/stdout_capture.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <stdexcept>

namespace dovin::testing {

StdoutCapture::StdoutCapture() {
  std::fflush(stdout);
  char folder[MAX_PATH + 1];
  char name[MAX_PATH + 1];
  // Given 0 as its number, GetTempFileNameA picks a free name and creates the file; _O_TEMPORARY
  // deletes it at the last close.
  if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "dov", 0, name) == 0) {
    throw std::runtime_error("no temporary file");
  }
  // Binary, so that the bytes read back are the bytes printed.
  file_fd_ = _open(name, _O_RDWR | _O_BINARY | _O_TEMPORARY);
  if (file_fd_ < 0) throw std::runtime_error("temporary file");
  saved_fd_ = _dup(_fileno(stdout));
  _dup2(file_fd_, _fileno(stdout));
}

StdoutCapture::~StdoutCapture() {
  std::fflush(stdout);
  _dup2(saved_fd_, _fileno(stdout));
  _close(saved_fd_);
  _close(file_fd_);
}

std::string StdoutCapture::Text() {
  std::fflush(stdout);
  std::string text;
  char buffer[4096];
  // Both descriptors share one file position, so reading from the start moves the place where
  // printing goes on; it is put back below.
  const long end = _lseek(file_fd_, 0, SEEK_CUR);
  _lseek(file_fd_, 0, SEEK_SET);
  int n;
  while ((n = _read(file_fd_, buffer, sizeof buffer)) > 0) text.append(buffer, n);
  _lseek(file_fd_, end, SEEK_SET);
  return text;
}

}  // namespace dovin::testing
