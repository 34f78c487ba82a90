// The capture is dovin::StdoutCapture of capture/; this file goes when the
// command's target no longer lists it.
#include "agenthost/command/output_capture.h"
