#ifndef AGENTHOST_SERVE_SERVE_HOST_H_
#define AGENTHOST_SERVE_SERVE_HOST_H_

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "agenthost/calls/call_runner.h"
#include "agenthost/calls/configuration.h"
#include "agenthost/calls/plugin_library.h"
#include "agenthost/calls/running_host.h"
#include "agenthost/serve/call_slots.h"
#include "agenthost/serve/call_stats.h"
#include "agenthost/serve/serve_settings.h"

namespace agenthost {

// The plug-in loaded once for the server's life, with the data sources and
// the sub-service it is served; OnStop and OnUnload come when it is
// destroyed. Calls may be made from any thread; at most calls_at_once run at
// once, the others wait.
class ServeHost {
 public:
  // nullptr with *error one line when the configuration, a data source or
  // the plug-in cannot be loaded; nothing is then left loaded.
  static std::unique_ptr<ServeHost> Start(const std::string& config_path,
                                          const std::string& library_path, int calls_at_once,
                                          std::string* error);

  const PluginLibrary& plugin() const { return host_->plugin(); }
  const Configuration& config() const { return host_->config(); }
  const ServeSettings& settings() const { return settings_; }
  const CallStats& stats() const { return stats_; }

  // Runs one call as `agenthost call` does and counts it under origin.
  CallOutcome Call(const AgentFunctionEntry& function, const RecordSet& request,
                   CallOrigin origin = CallOrigin::kClient);

  // Serialises the drawing library, which keeps global state.
  std::mutex& picture_mutex() { return picture_mutex_; }

 private:
  explicit ServeHost(int calls_at_once) : slots_(calls_at_once) {}

  std::unique_ptr<RunningHost> host_;
  ServeSettings settings_;
  std::map<int32_t, std::string> captions_;  // UTF-8, by function number
  CallSlots slots_;
  CallStats stats_;
  std::mutex picture_mutex_;
};

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_SERVE_HOST_H_
