#ifndef AGENTHOST_WORKLOAD_LOCK_AGEING_H_
#define AGENTHOST_WORKLOAD_LOCK_AGEING_H_

#include "agenthost/workload/lab_writer.h"

namespace agenthost {

// Lets the locks and the waits age by seconds: the time a lock has been
// held or awaited, and a wait's seconds so far. Who blocks whom the lab
// reads from the locks themselves.
bool AgeLocksAndWaits(LabWriter* lab, double seconds);

}  // namespace agenthost

#endif  // AGENTHOST_WORKLOAD_LOCK_AGEING_H_
