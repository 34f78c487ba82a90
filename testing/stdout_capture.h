#ifndef DOVIN_TESTING_STDOUT_CAPTURE_H_
#define DOVIN_TESTING_STDOUT_CAPTURE_H_

#include <string>

namespace dovin::testing {

// Catches what the process prints on standard output while it lives.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  // Everything printed so far, as bytes.
  std::string Text();

 private:
  int saved_fd_;
  int file_fd_;
};

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_STDOUT_CAPTURE_H_
