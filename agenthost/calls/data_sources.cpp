#include "agenthost/calls/data_sources.h"

#include <cerrno>
#include <iostream>

#include "agenthost/calls/reused_connections.h"

namespace agenthost {

bool DataSources::Open(const Configuration& config, std::string* error, bool* busy) {
  if (busy != nullptr) *busy = false;
  std::map<std::string, std::unique_ptr<LabDatabase>> labs;
  for (const auto& [name, path] : config.data_sources()) {
    std::string reason;
    bool created = false;
    // The lab says busy by errno alone, and leaves errno as it found it
    // for any other failure: what it finds must not be EBUSY.
    errno = 0;
    std::unique_ptr<LabDatabase> lab = LabDatabase::Open(path, config.lab(), &reason, &created);
    if (lab == nullptr) {
      if (busy != nullptr) *busy = errno == EBUSY;
      *error = "data source " + name + ": cannot open lab " + path + ": " + reason;
      return false;
    }
    if (created) {
      std::cerr << "agenthost: lab " << path << " of data source " << name
                << " did not exist; made a fresh one from the bundled seed\n";
    }
    labs[name] = std::make_unique<ReusedConnections>(std::move(lab), path);
  }
  labs_ = std::move(labs);
  return true;
}

LabDatabase* DataSources::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  auto it = labs_.find(name);
  return it == labs_.end() ? nullptr : it->second.get();
}

}  // namespace agenthost
