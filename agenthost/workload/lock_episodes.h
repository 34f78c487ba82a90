#ifndef AGENTHOST_WORKLOAD_LOCK_EPISODES_H_
#define AGENTHOST_WORKLOAD_LOCK_EPISODES_H_

#include "agenthost/workload/instance_model.h"

namespace agenthost {

// Row locks as applications take them: now and then a session holds a row
// while others queue behind it, in a chain that clears as each holder
// commits; every few minutes two to four sessions lock rows in opposite
// orders and wait for each other, a deadlock that stays until one of them
// is ended.
class LockEpisodes {
 public:
  // One second of the instance at time now.
  bool Step(InstanceModel* model, SeededRandom* random, double now);

 private:
  bool StartChain(InstanceModel* model, SeededRandom* random, double now);
  bool StartDeadlock(InstanceModel* model, SeededRandom* random);

  double next_chain_ = 30;
  double next_deadlock_ = 150;
};

}  // namespace agenthost

#endif  // AGENTHOST_WORKLOAD_LOCK_EPISODES_H_
