#ifndef AGENTHOST_WORKLOAD_COUNTER_GROWTH_H_
#define AGENTHOST_WORKLOAD_COUNTER_GROWTH_H_

#include "agenthost/workload/instance_model.h"

namespace agenthost {

// The cumulative figures grow as the database's counters do, with a load
// that swells and ebbs over half an hour and a buffer cache whose misses
// drift: system and session statistics, CPU time, reads, the dictionary and
// library caches, the statements' executions and file I/O. A tablespace
// fills until it is nearly full.
class CounterGrowth {
 public:
  // seconds of the instance ending at time now.
  bool Step(InstanceModel* model, SeededRandom* random, double now, double seconds);

 private:
  double miss_rate_ = 0.02;  // physical reads per logical read
};

}  // namespace agenthost

#endif  // AGENTHOST_WORKLOAD_COUNTER_GROWTH_H_
