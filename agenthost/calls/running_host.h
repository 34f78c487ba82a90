#ifndef AGENTHOST_CALLS_RUNNING_HOST_H_
#define AGENTHOST_CALLS_RUNNING_HOST_H_

#include <memory>
#include <string>

#include "agenthost/calls/call_runner.h"
#include "agenthost/calls/config_environment.h"
#include "agenthost/calls/configuration.h"
#include "agenthost/calls/data_sources.h"
#include "agenthost/calls/host_call_context.h"
#include "agenthost/calls/plugin_library.h"
#include "agenthost/calls/sub_service.h"
#include "agenthost/records/record_set.h"

namespace agenthost {

// The configuration of the file at path or, when path is empty, the bundled
// lab's; false, with *error one line, as Configuration::Load.
bool ReadHostConfiguration(const std::string& path, Configuration* config, std::string* error);

// A host put together from its configuration: the data sources with their
// labs open, the sub-service over them, the environment that OnInit reads
// and the plug-in loaded with it, each built on the one before. Taken apart
// in the reverse order whatever was built, so the plug-in stops and unloads
// before the labs it was served close. Calls may be made from any thread.
class RunningHost {
 public:
  // The whole host, in that order, so that a bad lab stops it before the
  // plug-in starts; nullptr, with *error one line, when a lab or the
  // plug-in cannot be used, everything built then taken apart again.
  static std::unique_ptr<RunningHost> Start(Configuration config, const std::string& library_path,
                                            std::string* error);

  // A host of config with nothing open yet, for a caller that must see the
  // plug-in before any lab is opened (or made): build it with the two steps
  // below.
  explicit RunningHost(Configuration config) : config_(std::move(config)) {}
  RunningHost(const RunningHost&) = delete;
  RunningHost& operator=(const RunningHost&) = delete;

  // Opens every lab of the configuration and the sub-service over them;
  // once. False, with *error one line (and *busy, when given, as
  // DataSources::Open sets it), when a lab cannot be opened.
  bool OpenDataSources(std::string* error, bool* busy = nullptr);
  // Starts the plug-in at library_path (empty: the one beside agenthost)
  // with the configuration's environment; once. False, with *error one
  // line, when it cannot be loaded.
  bool LoadPlugin(const std::string& library_path, std::string* error);

  const Configuration& config() const { return config_; }
  // Only once LoadPlugin succeeded.
  const PluginLibrary& plugin() const { return *plugin_; }
  // What each call is offered; before OpenDataSources no lab and no
  // sub-service.
  HostServices services() const;

  // Calls function of the plug-in as a host serves a request (RunCall).
  CallOutcome Call(const AgentFunctionEntry& function, const RecordSet& request) const;

 private:
  // In the order of building, which is also what each part needs to live.
  const Configuration config_;
  DataSources data_sources_;
  std::unique_ptr<SubService> sub_service_;
  std::unique_ptr<ConfigEnvironment> environment_;
  std::unique_ptr<PluginLibrary> plugin_;
};

}  // namespace agenthost

#endif  // AGENTHOST_CALLS_RUNNING_HOST_H_
