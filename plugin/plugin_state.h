#ifndef DOVIN_PLUGIN_PLUGIN_STATE_H_
#define DOVIN_PLUGIN_PLUGIN_STATE_H_

#include <mutex>

#include "plugin/function_registry.h"

namespace dovin {

class PluginEnvironment;

// The function registry of this load. It and the default data source are
// written only by the first Initialize and read-only afterwards, so any
// thread may read them once it has returned.
class PluginState {
 public:
  // Reads the default data source and registers the 22 agent functions.
  // Later calls change nothing.
  void Initialize(PluginEnvironment* environment);

  const FunctionRegistry& registry() const { return registry_; }

 private:
  std::once_flag once_;
  FunctionRegistry registry_;
};

// The state of this load of the library.
PluginState& ThePlugin();

}  // namespace dovin

#endif  // DOVIN_PLUGIN_PLUGIN_STATE_H_
