/*
 * Assembles a host from a configuration and passes calls to its plug-in. Start runs both building
 * steps; a caller may also run them one by one. Each call gets pointers to parts the host owns, so
 * the host must outlive the calls it serves.
 */
#include "agenthost/calls/running_host.h"

#include "agenthost/calls/executable_paths.h"

namespace agenthost {

bool ReadHostConfiguration(const std::string& path, Configuration* config, std::string* error) {
  if (!path.empty()) return Configuration::Load(path, config, error);
  *config = Configuration::Bundled(BundledLabPath());
  return true;
}

std::unique_ptr<RunningHost> RunningHost::Start(Configuration config,
                                                const std::string& library_path,
                                                std::string* error) {
  auto host = std::make_unique<RunningHost>(std::move(config));
  // The plug-in is not touched when a lab fails. Returning nullptr destroys host and with it
  // whatever was opened.
  if (!host->OpenDataSources(error) || !host->LoadPlugin(library_path, error)) return nullptr;
  return host;
}

bool RunningHost::OpenDataSources(std::string* error, bool* busy) {
  if (!data_sources_.Open(config_, error, busy)) return false;
  // Keeps a pointer to the data_sources_ member, so it is made only once the labs are open.
  sub_service_ = std::make_unique<SubService>(config_.sub_service(), &data_sources_);
  return true;
}

bool RunningHost::LoadPlugin(const std::string& library_path, std::string* error) {
  // Must exist before Load, which hands it to OnInit, and must outlive plugin_.
  environment_ = std::make_unique<ConfigEnvironment>(config_);
  plugin_ = PluginLibrary::Load(library_path.empty() ? DefaultLibraryPath() : library_path,
                                environment_.get(), error);
  return plugin_ != nullptr;
}

HostServices RunningHost::services() const {
  return HostServices{&data_sources_, sub_service_.get(), config_.business_log()};
}

CallOutcome RunningHost::Call(const AgentFunctionEntry& function, const RecordSet& request) const {
  // Dereferences plugin_, so LoadPlugin must have succeeded first.
  return RunCall(*plugin_, function, services(), request);
}

}  // namespace agenthost
