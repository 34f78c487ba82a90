/*
 * Builds the default paths of the lab and the plug-in from the running binary's folder, read from
 * Linux's /proc/self/exe.
 */
#include "agenthost/calls/executable_paths.h"

#include <unistd.h>

#include <cstdlib>

namespace agenthost {

std::string ExecutableFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return ".";
  // readlink adds no terminator, so its count gives the length.
  path.resize(n);
  return path.substr(0, path.rfind('/'));
}

std::string BundledLabPath() {
  const char* lab = std::getenv("AGENTHOST_LAB");
  // A variable set to an empty text counts as unset.
  return lab && *lab ? lab : ExecutableFolder() + "/agentsvr-lab.db";
}

std::string DefaultLibraryPath() { return ExecutableFolder() + "/libdovin_oracle10.so"; }

}  // namespace agenthost
