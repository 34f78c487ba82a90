#ifndef AGENTHOST_LAB_LAB_FILE_H_
#define AGENTHOST_LAB_LAB_FILE_H_

#include <string>

#include "agenthost/lab/lab_settings.h"

namespace agenthost {

// What stands at a lab's path.
enum class LabState {
  kLab,        // a sound lab made from the bundled seed
  kOtherSeed,  // a lab of ours made from another seed
  kMissing,    // nothing
  kEmpty,      // an empty file
  kForeign,    // a file that is no lab: other data, or no database at all
  kDamaged,    // a lab that fails SQLite's quick check or cannot be read whole
  kUnusable,   // a file that cannot be opened or read for another reason
};

// Looks at the file at path in a read transaction only, so readers and
// writers elsewhere go on. Anything but kLab comes with *error, a one-line
// reason that names the way out.
LabState InspectLabFile(const std::string& path, const LabSettings& settings, std::string* error);

// Makes a lab at path from the bundled seed when nothing stands there; true
// also when another process made one first. The lab is built beside path
// and linked into place whole, so no one ever sees half a lab; it keeps a
// write-ahead log.
bool CreateLabFile(const std::string& path, const LabSettings& settings, std::string* error);

// Brings the lab at path back to the seed in one transaction of SQLite's
// own, so that a call elsewhere sees the old lab or the new one and a
// connection open across it goes on in the new one; waits up to the busy
// time-out for the lab's writer. Makes a missing lab. Refuses, with the
// reason a call would give, a file that is no lab of ours, unless force; a
// forced file that holds no database or a damaged one is replaced whole.
bool ResetLabFile(const std::string& path, bool force, const LabSettings& settings,
                  std::string* error);

}  // namespace agenthost

#endif  // AGENTHOST_LAB_LAB_FILE_H_
