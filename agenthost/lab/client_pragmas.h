#ifndef AGENTHOST_LAB_CLIENT_PRAGMAS_H_
#define AGENTHOST_LAB_CLIENT_PRAGMAS_H_

namespace agenthost {

// Whether a client's statement may run PRAGMA name, with argument (nullptr
// when none): only pragmas that read. A connection serves many calls and
// some settings reach the whole process, so no client may set anything.
bool IsClientPragma(const char* name, const char* argument);

}  // namespace agenthost

#endif  // AGENTHOST_LAB_CLIENT_PRAGMAS_H_
