/*
 * Starts a real plug-in host from a generated ini file and runs single calls against it. Start
 * loads the host, then builds a second sub-service that shares its data sources but refuses. Call
 * needs a started host and picks the sub-service for each call.
 */
#include "robustness/lab_host.h"

#include <gtest/gtest.h>

namespace dovin::robustness {

using agenthost::RequestParameter;
using agenthost::Value;

LabHost::LabHost(int kill_labs) { Start(kill_labs); }

// Kept apart from the constructor because ASSERT_ macros return from the function, which a
// constructor does not allow.
void LabHost::Start(int kill_labs) {
  std::string ini =
      "[args]\ndefault_data_source = agentsvr\n"
      "[business_log]\nenabled = true\n"
      "[sub_service]\ndata_source = agentsvr\n"
      "[data_sources]\nagentsvr = agentsvr.db\ncontested = contested.db\n";
  // These lines join [data_sources], the last section above; index 0 adds "kill0 = kill0.db".
  for (int i = 0; i < kill_labs; ++i) ini += KillLab(i) + " = " + KillLab(i) + ".db\n";
  std::string error;
  agenthost::Configuration config;
  ASSERT_TRUE(agenthost::Configuration::Load(folder_.Write("host.ini", ini), &config, &error))
      << error;
  std::unique_ptr<agenthost::RunningHost> host =
      agenthost::RunningHost::Start(std::move(config), agenthost::PluginPath(), &error);
  ASSERT_NE(nullptr, host) << error;
  agenthost::SubServiceSettings refusing = host->config().sub_service();
  refusing.mode = agenthost::SubServiceMode::kError;
  refuses_ = std::make_unique<agenthost::SubService>(refusing, host->services().data_sources);
  // Set last, so started() is true only once both sub-services exist.
  host_ = std::move(host);
}

agenthost::CallOutcome LabHost::Call(int32_t function_id,
                                     const std::vector<RequestParameter>& parameters,
                                     SubServiceKind sub_service) const {
  const agenthost::AgentFunctionEntry* function = host_->plugin().Find(function_id);
  EXPECT_NE(nullptr, function) << function_id;
  agenthost::RecordSet request;
  std::string error;
  EXPECT_TRUE(agenthost::BuildRequest(parameters, &request, &error)) << error;
  // EXPECT_NE records the failure but goes on, so a missing function has to leave here.
  if (function == nullptr) return agenthost::CallOutcome();
  // A copy, so switching the sub-service affects this call alone and not other threads.
  agenthost::HostServices services = host_->services();
  if (sub_service == SubServiceKind::kRefuses) services.sub_service = refuses_.get();
  return agenthost::RunCall(host_->plugin(), *function, services, request);
}

RequestParameter Param(const std::string& name, int value) {
  return {name, Value::Integer(value)};
}

RequestParameter Param(const std::string& name, const std::string& gbk_text) {
  return {name, Value::Text(gbk_text)};
}

}  // namespace dovin::robustness
