#ifndef AGENTHOST_LAB_LAB_DATABASE_H_
#define AGENTHOST_LAB_LAB_DATABASE_H_

#include <memory>
#include <string>

#include "agenthost/lab/lab_settings.h"
#include "host/db_connection.h"

namespace agenthost {

// The lab instance: an SQLite file that plays an Oracle instance for the
// statements the plug-in sends. Safe to use from any thread.
class LabDatabase {
 public:
  // Opens the lab at path after a read-only look at it (SQLite's quick
  // check included), so that other processes' calls go on meanwhile. A lab
  // that does not exist is made from the bundled seed, and *created (when
  // given) set. nullptr, with *error set, when the file cannot be opened,
  // is not a lab of this seed or is damaged; the file is then left as it is.
  // errno is then EBUSY when another connection held the lab past the busy
  // time-out, which is no fault of the lab's.
  static std::unique_ptr<LabDatabase> Open(const std::string& path, const LabSettings& settings,
                                           std::string* error, bool* created = nullptr);
  static std::unique_ptr<LabDatabase> Open(const std::string& path, std::string* error) {
    return Open(path, LabSettings(), error);
  }

  // Brings the lab at path back to the seed in one write transaction, which
  // waits for the lab's writer and leaves readers their snapshot; makes the
  // lab when there is none. A file that is no lab of ours (other data, no
  // database, damage) is refused unless force. false with *error set, and
  // errno EBUSY when the lab's writer held it past the busy time-out.
  static bool Reset(const std::string& path, bool force, const LabSettings& settings,
                    std::string* error);

  virtual ~LabDatabase() = default;

  // A connection for one call, given back with its Release; nullptr when
  // the lab file cannot be opened (it may have gone) or is no longer a lab,
  // errno then saying why and *why (when given) in words.
  virtual dovin::DbConnection* Connect(std::string* why) = 0;
  dovin::DbConnection* Connect() { return Connect(nullptr); }
  // As Connect, for the host's own statements only (the workload, never a
  // client's text): they may also change the fixed views and the lab's
  // own tables.
  virtual dovin::DbConnection* ConnectAsHost(std::string* why) = 0;
};

}  // namespace agenthost

#endif  // AGENTHOST_LAB_LAB_DATABASE_H_
