/*
 * Loads the configuration, settings and plug-in in Start, then lets threads make calls through
 * Call, which limits, times and counts them.
 */
#include "agenthost/serve/serve_host.h"

#include <chrono>

#include "agenthost/text/gbk_text.h"

namespace agenthost {

std::unique_ptr<ServeHost> ServeHost::Start(const std::string& config_path,
                                            const std::string& library_path,
                                            int calls_at_once, std::string* error) {
  std::unique_ptr<ServeHost> host(new ServeHost(calls_at_once));
  Configuration config;
  if (!ReadHostConfiguration(config_path, &config, error)) return nullptr;
  if (!ReadServeSettings(config, &host->settings_, error)) return nullptr;
  // Gives config away, so the settings must be read before it.
  host->host_ = RunningHost::Start(std::move(config), library_path, error);
  if (host->host_ == nullptr) return nullptr;
  for (const AgentFunctionEntry& function : host->plugin().functions()) {
    // Converted once here; afterwards Call only looks captions up, so its threads need no lock for
    // them. A null caption becomes empty text.
    host->captions_[function.info.function_id] =
        function.info.caption ? GbkToUtf8(function.info.caption, true) : "";
  }
  return host;
}

CallOutcome ServeHost::Call(const AgentFunctionEntry& function, const RecordSet& request,
                            CallOrigin origin) {
  // Taken before the clock starts, so waiting for a slot is not counted in the duration. Held
  // until return, recording included.
  CallSlots::Held slot(&slots_);
  const auto start = std::chrono::steady_clock::now();
  CallOutcome outcome = host_->Call(function, request);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  const auto caption = captions_.find(function.info.function_id);
  stats_.Record(function.info.function_id, origin,
                caption == captions_.end() ? "" : caption->second, outcome.result,
                outcome.ledger.Balanced(), seconds.count());
  return outcome;
}

}  // namespace agenthost
