#ifndef AGENTHOST_WORKLOAD_WORKLOAD_H_
#define AGENTHOST_WORKLOAD_WORKLOAD_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "agenthost/workload/counter_growth.h"
#include "agenthost/workload/instance_model.h"
#include "agenthost/workload/lab_writer.h"
#include "agenthost/workload/lock_episodes.h"
#include "agenthost/workload/session_traffic.h"

namespace agenthost {

// A lab that lives: sessions come and go, counters grow, a tablespace
// fills, row locks queue and deadlocks form, one second of the instance at
// a time, each batch of seconds in one short transaction. A seed gives the
// same run every time, as long as no one else changes the lab.
class Workload {
 public:
  // nullptr, with *error set, when the lab at path cannot be written or read.
  static std::unique_ptr<Workload> Open(const std::string& path, uint64_t seed,
                                        const LabSettings& settings, std::string* error);

  // Lives on until the instance's clock reads seconds since the start.
  bool AdvanceTo(double seconds, std::string* error);
  // Advances at speed instance seconds per real second (0: as fast as it
  // can) until stop is set or, when until > 0, the clock reads until; false
  // with *error when a write fails.
  bool Run(double speed, const std::atomic<bool>& stop, std::string* error, double until = 0);

  double now() const { return now_; }
  uint64_t statements() const { return lab_->statements(); }
  const InstanceModel& model() const { return model_; }

 private:
  Workload(std::unique_ptr<LabWriter> lab, uint64_t seed)
      : lab_(std::move(lab)), random_(seed), model_(lab_.get()) {}

  std::unique_ptr<LabWriter> lab_;
  SeededRandom random_;
  InstanceModel model_;
  SessionTraffic traffic_;
  LockEpisodes locks_;
  CounterGrowth counters_;
  double now_ = 0;
};

}  // namespace agenthost

#endif  // AGENTHOST_WORKLOAD_WORKLOAD_H_
