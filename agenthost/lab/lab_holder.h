#ifndef AGENTHOST_LAB_LAB_HOLDER_H_
#define AGENTHOST_LAB_LAB_HOLDER_H_

#include <string>

namespace agenthost {

// Who holds a lock on the SQLite file at path, for a message: "process 123
// (agenthost)", several such joined by ", ", or "" when no one does (or the
// system cannot tell). Reads the system's table of file locks, so that no
// descriptor of the file is opened and closed, which would drop this
// process's own locks on it.
std::string LabHolders(const std::string& path);

}  // namespace agenthost

#endif  // AGENTHOST_LAB_LAB_HOLDER_H_
