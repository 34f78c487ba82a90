#ifndef AGENTHOST_LAB_LAB_SETTINGS_H_
#define AGENTHOST_LAB_LAB_SETTINGS_H_

#include <cstdint>

namespace agenthost {

// How long the lab waits for others and lets a statement run, and how much
// one result may hold.
struct LabSettings {
  // The longest a call waits for a lab that another connection holds.
  int busy_timeout_ms = 10000;
  // The longest one statement may run before it is stopped.
  int statement_timeout_ms = 30000;
  // The most bytes one query's result may hold; a larger one is refused.
  int64_t max_result_bytes = 64 << 20;
};

}  // namespace agenthost

#endif  // AGENTHOST_LAB_LAB_SETTINGS_H_
