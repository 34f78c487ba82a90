// The library's whole exported surface. Everything else is hidden.
#include "host/plugin_abi.h"
#include "plugin/guarded_call.h"
#include "plugin/plugin_state.h"

#define DOVIN_EXPORT extern "C" __attribute__((visibility("default")))

DOVIN_EXPORT void OnInit(void*, dovin::PluginEnvironment* environment, void*) {
  // A failure leaves the registry empty: the host then finds no function.
  dovin::CallGuarded(
      false, [&] { return dovin::ThePlugin().Initialize(environment), true; },
      [] { return false; });
}

DOVIN_EXPORT void OnStart(void) {}
DOVIN_EXPORT void OnStop(void) {}
DOVIN_EXPORT void OnUnload(void) {}

DOVIN_EXPORT const char* GetLibVersion(void) { return "V8.0.6.7"; }

DOVIN_EXPORT int32_t GetAgentFunctionInfo(uint32_t index, AgentFunctionInfo* info) {
  return dovin::CallGuarded<int32_t>(
      0, [&] { return dovin::ThePlugin().registry().Find(index, info) ? 1 : 0; },
      [] { return 0; });
}
