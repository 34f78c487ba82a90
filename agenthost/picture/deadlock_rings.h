#ifndef AGENTHOST_PICTURE_DEADLOCK_RINGS_H_
#define AGENTHOST_PICTURE_DEADLOCK_RINGS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "agenthost/records/record_set.h"

namespace agenthost {

// One session of a deadlock cycle; texts are GBK as the reply holds them.
struct RingMember {
  int32_t sid = 0;
  int32_t serial = 0;
  std::string username;
  std::string program;
  std::string sql_text;
};

// The sessions of one cycle in order: each waits for the next, the last for
// the first.
struct DeadlockRing {
  int32_t id = 0;
  std::vector<RingMember> members;
};

// The cycles of a deadlock report (the reply of function 1016) in the order
// of its rows. False with *error when reply is no such report, for example
// the general error reply; *rings is then left as it was.
bool ReadDeadlockRings(const RecordSet& reply, std::vector<DeadlockRing>* rings,
                       std::string* error);

}  // namespace agenthost

#endif  // AGENTHOST_PICTURE_DEADLOCK_RINGS_H_
