#ifndef AGENTHOST_COMMAND_LAB_WORKLOADS_H_
#define AGENTHOST_COMMAND_LAB_WORKLOADS_H_

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "agenthost/calls/configuration.h"

namespace agenthost {

// How a workload runs: its seed, instance seconds per real second (0: as
// fast as it can) and, when not 0, how many instance seconds in all.
struct WorkloadPace {
  uint64_t seed = 1;
  double speed = 1;
  double seconds = 0;
};

// Reads the value of --seed, --speed or --seconds into *pace; false with
// *error one line when it is no number in range.
bool ReadPaceOption(const std::string& name, const std::string& value, WorkloadPace* pace,
                    std::string* error);

// A workload on the lab of every configured data source, each on a thread
// of its own that takes no signals.
class LabWorkloads {
 public:
  ~LabWorkloads();

  // Opens each lab (made from the seed when it is missing) and starts its
  // workload; false with *error naming the lab, none started, when one
  // cannot be opened.
  bool Start(const Configuration& config, const WorkloadPace& pace, std::string* error);
  // Waits until every workload has run its seconds, or stops them at once
  // when stop; false with *error when a workload failed.
  bool Finish(bool stop, std::string* error);
  // Set from a signal handler: the workloads end after their transaction.
  void RequestStop() { stop_.store(true); }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
  std::vector<std::string> failures_;
};

}  // namespace agenthost

#endif  // AGENTHOST_COMMAND_LAB_WORKLOADS_H_
