#include "capture/stdout_capture.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <stdexcept>

namespace dovin {
namespace {

// The whole file from its start, the offset that standard output shares
// with file put back where it was.
std::string ReadAll(int file) {
  std::string text;
  char buffer[4096];
  const long end = _lseek(file, 0, SEEK_CUR);
  _lseek(file, 0, SEEK_SET);
  int n;
  while ((n = _read(file, buffer, sizeof buffer)) > 0) text.append(buffer, n);
  _lseek(file, end, SEEK_SET);
  return text;
}

}  // namespace

StdoutCapture::StdoutCapture() {
  std::fflush(stdout);
  char folder[MAX_PATH + 1];
  char name[MAX_PATH + 1];
  if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "dov", 0, name) == 0) {
    return;
  }
  // Binary, so that the bytes read back are the bytes printed.
  file_ = _open(name, _O_RDWR | _O_BINARY | _O_TEMPORARY);
  if (file_ < 0) return;
  saved_ = _dup(_fileno(stdout));
  if (saved_ < 0 || _dup2(file_, _fileno(stdout)) < 0) {
    if (saved_ >= 0) _close(saved_);
    _close(file_);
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
  std::fflush(stdout);
  _dup2(saved_, _fileno(stdout));
  _close(saved_);
  saved_ = -1;
  std::string caught = ReadAll(file_);
  _close(file_);
  file_ = -1;
  return caught;
}

}  // namespace dovin
