#ifndef DOVIN_PLUGIN_FUNCTION_REGISTRY_H_
#define DOVIN_PLUGIN_FUNCTION_REGISTRY_H_

#include <cstdint>
#include <vector>

#include "host/plugin_abi.h"

namespace dovin {

// The records that announce the agent functions, keyed by registration
// ordinal. Ordinals count up from 0 and are never reused, so the ordinal is
// the record's position.
class FunctionRegistry {
 public:
  // The function number that the next registration takes.
  void SetNextFunctionId(int32_t function_id) { next_function_id_ = function_id; }

  // Adds a record under the next ordinal, numbered from the function-number
  // counter, which then counts on.
  void Register(AgentFunction entry_point, const char* caption);

  // Copies the record of ordinal into *info; false, writing nothing, when
  // there is none.
  bool Find(uint32_t ordinal, AgentFunctionInfo* info) const;

  const std::vector<AgentFunctionInfo>& records() const { return records_; }

 private:
  std::vector<AgentFunctionInfo> records_;
  int32_t next_function_id_ = 1000;
};

}  // namespace dovin

#endif  // DOVIN_PLUGIN_FUNCTION_REGISTRY_H_
