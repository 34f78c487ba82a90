#ifndef AGENTHOST_PICTURE_DEADLOCK_PICTURE_H_
#define AGENTHOST_PICTURE_DEADLOCK_PICTURE_H_

#include <string>

#include "agenthost/records/record_set.h"

namespace agenthost {

enum class PictureFormat { kSvg, kDot };

// Draws reply, the reply of function 1016, into the file at path, as SVG or
// as its Graphviz source. False with *error set when the reply is no
// deadlock report, Graphviz fails or the file cannot be written; a file
// that this call made is then removed.
bool WriteDeadlockPicture(const RecordSet& reply, PictureFormat format, const std::string& path,
                          std::string* error);

}  // namespace agenthost

#endif  // AGENTHOST_PICTURE_DEADLOCK_PICTURE_H_
