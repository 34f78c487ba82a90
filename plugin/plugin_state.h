#ifndef DOVIN_PLUGIN_PLUGIN_STATE_H_
#define DOVIN_PLUGIN_PLUGIN_STATE_H_

#include <mutex>

#include "plugin/function_registry.h"

namespace dovin {

class PluginEnvironment;

// The function registry of this load. It and the default data source are
// written only by the first Initialize that completes and read-only
// afterwards, so any thread may read them once it has returned.
class PluginState {
 public:
  // Reads the default data source and registers the 22 agent functions,
  // each guarded against exceptions. All or nothing: when it throws, nothing
  // is kept. Calls after one that completed change nothing.
  void Initialize(PluginEnvironment* environment);

  const FunctionRegistry& registry() const { return registry_; }

 private:
  std::mutex mutex_;
  bool initialized_ = false;
  FunctionRegistry registry_;
};

// The state of this load of the library.
PluginState& ThePlugin();

}  // namespace dovin

#endif  // DOVIN_PLUGIN_PLUGIN_STATE_H_
