#include "agenthost/serve/serve_host.h"

#include <chrono>

#include "agenthost/calls/executable_paths.h"
#include "agenthost/text/gbk_text.h"

namespace agenthost {

std::unique_ptr<ServeHost> ServeHost::Start(const std::string& config_path,
                                            const std::string& library_path,
                                            int calls_at_once, std::string* error) {
  std::unique_ptr<ServeHost> host(new ServeHost(calls_at_once));
  if (config_path.empty()) {
    host->config_ = Configuration::Bundled(BundledLabPath());
  } else if (!Configuration::Load(config_path, &host->config_, error)) {
    return nullptr;
  }
  if (!ReadServeSettings(host->config_, &host->settings_, error)) return nullptr;
  // Every data source is opened before the plug-in is loaded, so that a bad
  // one stops the server before it serves anything.
  if (!host->data_sources_.Open(host->config_, error)) return nullptr;
  host->sub_service_ =
      std::make_unique<SubService>(host->config_.sub_service(), &host->data_sources_);
  host->environment_ = std::make_unique<ConfigEnvironment>(host->config_);
  host->plugin_ = PluginLibrary::Load(library_path.empty() ? DefaultLibraryPath() : library_path,
                                      host->environment_.get(), error);
  if (host->plugin_ == nullptr) return nullptr;
  for (const AgentFunctionEntry& function : host->plugin_->functions()) {
    host->captions_[function.info.function_id] =
        function.info.caption ? GbkToUtf8(function.info.caption, true) : "";
  }
  return host;
}

// The plug-in stops and unloads before the data sources it was served close.
ServeHost::~ServeHost() { plugin_.reset(); }

CallOutcome ServeHost::Call(const AgentFunctionEntry& function, const RecordSet& request,
                            CallOrigin origin) {
  const HostServices services{&data_sources_, sub_service_.get(), config_.business_log()};
  CallSlots::Held slot(&slots_);
  const auto start = std::chrono::steady_clock::now();
  CallOutcome outcome = RunCall(*plugin_, function, services, request);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  const auto caption = captions_.find(function.info.function_id);
  stats_.Record(function.info.function_id, origin,
                caption == captions_.end() ? "" : caption->second, outcome.result,
                outcome.ledger.Balanced(), seconds.count());
  return outcome;
}

}  // namespace agenthost
