#ifndef AGENTHOST_COMMAND_OUTPUT_CAPTURE_H_
#define AGENTHOST_COMMAND_OUTPUT_CAPTURE_H_

#include "capture/stdout_capture.h"

namespace agenthost {

// Catches what is written to standard output between construction and
// Finish, so that the plug-in's GBK output can be shown converted and kept
// apart from the command's own; the capture the library's tests use.
using OutputCapture = dovin::StdoutCapture;

}  // namespace agenthost

#endif  // AGENTHOST_COMMAND_OUTPUT_CAPTURE_H_
