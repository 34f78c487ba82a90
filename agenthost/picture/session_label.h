#ifndef AGENTHOST_PICTURE_SESSION_LABEL_H_
#define AGENTHOST_PICTURE_SESSION_LABEL_H_

#include <cstddef>
#include <string>
#include <vector>

#include "agenthost/picture/deadlock_rings.h"

namespace agenthost {

// The lines that show member, the position-th (from 1) of the ring_size
// sessions of cycle, in UTF-8 as a reader sees them: the first line of its
// statement only, cut to a length that keeps the ring readable.
std::vector<std::string> SessionLines(int32_t cycle, size_t position, size_t ring_size,
                                      const RingMember& member);

// lines as the value of a Graphviz label, each line left-aligned, escaped
// so that Graphviz shows every character as it is.
std::string GraphvizLabel(const std::vector<std::string>& lines);

}  // namespace agenthost

#endif  // AGENTHOST_PICTURE_SESSION_LABEL_H_
