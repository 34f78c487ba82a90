#ifndef AGENTHOST_LAB_LAB_FILE_H_
#define AGENTHOST_LAB_LAB_FILE_H_

#include <string>

#include "agenthost/lab/dialect_map.h"

namespace agenthost {

// Makes sure that path holds a lab made from the bundled seed, and reads
// its dialect map into *map (when map is not nullptr). A missing or empty
// file is made a lab; with fresh, whatever the file held is wiped first.
// False, with *error, when the file cannot be opened, is not a lab, or was
// made from another seed; without fresh, the file is then left as it was.
bool PrepareLabFile(const std::string& path, bool fresh, DialectMap* map, std::string* error);

}  // namespace agenthost

#endif  // AGENTHOST_LAB_LAB_FILE_H_
