/*
 * Initializes the plugin once per process and lets tests walk its registry records or look up one
 * entry point by function id.
 */
#include "robustness/registered_functions.h"

#include <gtest/gtest.h>

#include "plugin/plugin_state.h"
#include "queries/default_data_source.h"
#include "testing/test_data_source.h"

namespace dovin::robustness {

const std::vector<AgentFunctionInfo>& RegisteredFunctions() {
  // A function-local static is initialized exactly once, even when the first callers race, so
  // later calls skip both setup steps.
  static const bool loaded = [] {
    ThePlugin().Initialize(nullptr);
    SetDefaultDataSource(testing::kTestDefaultDataSource);
    return true;
  }();
  (void)loaded;
  return ThePlugin().registry().records();
}

AgentFunction RegisteredFunction(int32_t function_id) {
  for (const AgentFunctionInfo& info : RegisteredFunctions()) {
    if (info.function_id == function_id) return info.entry_point;
  }
  ADD_FAILURE() << "no function " << function_id << " is registered";
  return nullptr;
}

}  // namespace dovin::robustness
