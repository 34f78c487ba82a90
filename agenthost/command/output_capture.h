#ifndef AGENTHOST_COMMAND_OUTPUT_CAPTURE_H_
#define AGENTHOST_COMMAND_OUTPUT_CAPTURE_H_

#include <string>

namespace agenthost {

// Catches what is written to standard output between construction and
// Finish, so that the plug-in's GBK output can be shown converted and kept
// apart from the command's own. Writes go through untouched if it cannot
// redirect.
class OutputCapture {
 public:
  OutputCapture();
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  // Puts standard output back and returns what was caught.
  std::string Finish();

 private:
  int saved_ = -1;
  int file_ = -1;
};

}  // namespace agenthost

#endif  // AGENTHOST_COMMAND_OUTPUT_CAPTURE_H_
