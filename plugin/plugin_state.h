#ifndef DOVIN_PLUGIN_PLUGIN_STATE_H_
#define DOVIN_PLUGIN_PLUGIN_STATE_H_

#include <mutex>
#include <string>

#include "plugin/function_registry.h"

namespace dovin {

class PluginEnvironment;

// What the library keeps for its whole load: the registry and the default
// data source. Both are written only by the first Initialize and read-only
// afterwards, so any thread may read them once it has returned.
class PluginState {
 public:
  // Reads the default data source and registers the 22 agent functions.
  // Later calls change nothing.
  void Initialize(PluginEnvironment* environment);

  const FunctionRegistry& registry() const { return registry_; }
  const std::string& default_data_source() const { return default_data_source_; }

 private:
  std::once_flag once_;
  FunctionRegistry registry_;
  std::string default_data_source_;
};

// The state of this load of the library.
PluginState& ThePlugin();

// The data source that a request naming none uses.
const char* DefaultDataSource();

// The request's data source, or the default one when it is absent or empty.
const char* ResolveDataSource(const char* requested);

}  // namespace dovin

#endif  // DOVIN_PLUGIN_PLUGIN_STATE_H_
