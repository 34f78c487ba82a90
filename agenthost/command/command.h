#ifndef AGENTHOST_COMMAND_COMMAND_H_
#define AGENTHOST_COMMAND_COMMAND_H_

namespace agenthost {

// The agenthost command: list, call and lab-reset. Returns the exit status:
// 0 after a call that returned 0 and ran balanced, 3 when the function
// returned anything else, 1 when the host or the plug-in failed (that wins
// over 3), 2 for bad input, which is reported in one line and changes nothing.
int RunCommand(int argc, char** argv);

}  // namespace agenthost

#endif  // AGENTHOST_COMMAND_COMMAND_H_
