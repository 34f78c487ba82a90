#ifndef AGENTHOST_WORKLOAD_SESSION_TRAFFIC_H_
#define AGENTHOST_WORKLOAD_SESSION_TRAFFIC_H_

#include "agenthost/workload/instance_model.h"

namespace agenthost {

// Sessions log on and off with the programs, users and machines that use
// the instance (some of them Chinese), and go between work and rest.
class SessionTraffic {
 public:
  // One second of the instance at time now.
  bool Step(InstanceModel* model, SeededRandom* random, double now);

 private:
  bool LogOn(InstanceModel* model, SeededRandom* random, double now);
  bool LogOff(InstanceModel* model, int64_t sid);

  double next_logon_ = 20;
  double next_logoff_ = 45;
  int64_t next_process_ = 40000;
};

}  // namespace agenthost

#endif  // AGENTHOST_WORKLOAD_SESSION_TRAFFIC_H_
