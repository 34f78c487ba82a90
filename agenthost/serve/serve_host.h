#ifndef AGENTHOST_SERVE_SERVE_HOST_H_
#define AGENTHOST_SERVE_SERVE_HOST_H_

#include <memory>
#include <mutex>
#include <string>

#include "agenthost/calls/call_runner.h"
#include "agenthost/calls/config_environment.h"
#include "agenthost/calls/configuration.h"
#include "agenthost/calls/data_sources.h"
#include "agenthost/calls/plugin_library.h"
#include "agenthost/calls/sub_service.h"
#include "agenthost/serve/call_stats.h"

namespace agenthost {

// The plug-in loaded once for the server's life, with the data sources and
// the sub-service it is served; OnStop and OnUnload come when it is
// destroyed. Calls may be made from any thread at once.
class ServeHost {
 public:
  // nullptr with *error one line when the configuration, a data source or
  // the plug-in cannot be loaded; nothing is then left loaded.
  static std::unique_ptr<ServeHost> Start(const std::string& config_path,
                                          const std::string& library_path, std::string* error);
  ~ServeHost();

  const PluginLibrary& plugin() const { return *plugin_; }
  const Configuration& config() const { return config_; }
  const CallStats& stats() const { return stats_; }

  // Runs one call as `agenthost call` does and counts it.
  CallOutcome Call(const AgentFunctionEntry& function, const RecordSet& request);

  // Serialises the drawing library, which keeps global state.
  std::mutex& picture_mutex() { return picture_mutex_; }

 private:
  ServeHost() = default;

  Configuration config_;
  std::unique_ptr<ConfigEnvironment> environment_;
  DataSources data_sources_;
  std::unique_ptr<SubService> sub_service_;
  std::unique_ptr<PluginLibrary> plugin_;
  CallStats stats_;
  std::mutex picture_mutex_;
};

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_SERVE_HOST_H_
