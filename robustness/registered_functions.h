#ifndef DOVIN_ROBUSTNESS_REGISTERED_FUNCTIONS_H_
#define DOVIN_ROBUSTNESS_REGISTERED_FUNCTIONS_H_

#include <cstdint>
#include <vector>

#include "host/plugin_abi.h"

namespace dovin::robustness {

// The library's own records, as OnInit registers them; the first use loads
// them, with the tests' default data source.
const std::vector<AgentFunctionInfo>& RegisteredFunctions();

// The entry point registered under function_id; fails the test when none is.
AgentFunction RegisteredFunction(int32_t function_id);

}  // namespace dovin::robustness

#endif  // DOVIN_ROBUSTNESS_REGISTERED_FUNCTIONS_H_
