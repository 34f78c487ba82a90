#ifndef AGENTHOST_CALLS_DATA_SOURCES_H_
#define AGENTHOST_CALLS_DATA_SOURCES_H_

#include <map>
#include <memory>
#include <string>

#include "agenthost/calls/configuration.h"
#include "agenthost/lab/lab_database.h"

namespace agenthost {

// The lab instance behind each configured data-source name; its connections
// are kept open across calls where that is safe (see ReusedConnections).
class DataSources {
 public:
  // Opens every lab of the configuration, making one that does not exist
  // with a line on standard error that says so; false, with *error naming
  // the data source and the reason, when one cannot be opened, and *busy
  // (when given) whether that was because another connection held the lab
  // past the busy time-out, which is no fault of the lab's or the input's.
  bool Open(const Configuration& config, std::string* error, bool* busy = nullptr);
  // The lab of a data source, or nullptr when none has that name.
  LabDatabase* Find(const char* name) const;

 private:
  std::map<std::string, std::unique_ptr<LabDatabase>> labs_;
};

}  // namespace agenthost

#endif  // AGENTHOST_CALLS_DATA_SOURCES_H_
