#ifndef AGENTHOST_LAB_LAB_DATABASE_H_
#define AGENTHOST_LAB_LAB_DATABASE_H_

#include <memory>
#include <string>

#include "host/db_connection.h"

namespace agenthost {

// The lab instance: an SQLite file that plays an Oracle instance for the
// statements the plug-in sends. Safe to use from any thread.
class LabDatabase {
 public:
  // Opens the lab at path, creating it from the bundled seed when the file
  // does not exist. nullptr, with *error set, when it cannot be opened or is
  // not a lab.
  static std::unique_ptr<LabDatabase> Open(const std::string& path, std::string* error);

  // Makes path a fresh lab from the seed, whatever it held.
  static bool Reset(const std::string& path, std::string* error);

  virtual ~LabDatabase() = default;

  // A connection for one call, given back with its Release; nullptr when
  // the lab file cannot be opened, errno then saying why.
  virtual dovin::DbConnection* Connect() = 0;
};

}  // namespace agenthost

#endif  // AGENTHOST_LAB_LAB_DATABASE_H_
