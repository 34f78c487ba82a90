#ifndef AGENTHOST_CALLS_EXECUTABLE_PATHS_H_
#define AGENTHOST_CALLS_EXECUTABLE_PATHS_H_

#include <string>

namespace agenthost {

// The folder of the running agenthost binary, or "." when it cannot be told.
std::string ExecutableFolder();

// Where the bundled lab lives when no configuration names one:
// $AGENTHOST_LAB, else agentsvr-lab.db beside the binary.
std::string BundledLabPath();

// The plug-in loaded when none is named: libdovin_oracle10.so beside the binary.
std::string DefaultLibraryPath();

}  // namespace agenthost

#endif  // AGENTHOST_CALLS_EXECUTABLE_PATHS_H_
