#ifndef DOVIN_CAPTURE_STDOUT_CAPTURE_H_
#define DOVIN_CAPTURE_STDOUT_CAPTURE_H_

#include <string>

namespace dovin {

// Catches what the process writes on standard output from construction
// until Finish or the end of its life. When it cannot redirect (no
// temporary file, no descriptor left) writes go through untouched.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  // Everything written so far, as bytes, while standard output stays
  // caught; throws std::runtime_error when it is not caught, so that a test
  // never reads an empty output that was never its own.
  std::string Text();

  // Puts standard output back and returns everything written meanwhile
  // (nothing when it was never caught); never throws.
  std::string Finish();

 private:
  int saved_ = -1;
  int file_ = -1;
};

}  // namespace dovin

#endif  // DOVIN_CAPTURE_STDOUT_CAPTURE_H_
