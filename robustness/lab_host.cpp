#include "robustness/lab_host.h"

#include <gtest/gtest.h>

#include "agenthost/calls/config_environment.h"

namespace dovin::robustness {

using agenthost::RequestParameter;
using agenthost::Value;

LabHost::LabHost(int kill_labs) { Start(kill_labs); }

void LabHost::Start(int kill_labs) {
  std::string ini =
      "[args]\ndefault_data_source = agentsvr\n"
      "[business_log]\nenabled = true\n"
      "[sub_service]\ndata_source = agentsvr\n"
      "[data_sources]\nagentsvr = agentsvr.db\ncontested = contested.db\n";
  for (int i = 0; i < kill_labs; ++i) ini += KillLab(i) + " = " + KillLab(i) + ".db\n";
  std::string error;
  ASSERT_TRUE(agenthost::Configuration::Load(folder_.Write("host.ini", ini), &config_, &error))
      << error;
  ASSERT_TRUE(data_sources_.Open(config_, &error)) << error;
  runs_sql_ = std::make_unique<agenthost::SubService>(config_.sub_service(), &data_sources_);
  agenthost::SubServiceSettings refusing = config_.sub_service();
  refusing.mode = agenthost::SubServiceMode::kError;
  refuses_ = std::make_unique<agenthost::SubService>(refusing, &data_sources_);
  agenthost::ConfigEnvironment environment(config_);
  plugin_ = agenthost::PluginLibrary::Load(agenthost::PluginPath(), &environment, &error);
  ASSERT_NE(nullptr, plugin_) << error;
}

agenthost::CallOutcome LabHost::Call(int32_t function_id,
                                     const std::vector<RequestParameter>& parameters,
                                     SubServiceKind sub_service) const {
  const agenthost::AgentFunctionEntry* function = plugin_->Find(function_id);
  EXPECT_NE(nullptr, function) << function_id;
  agenthost::RecordSet request;
  std::string error;
  EXPECT_TRUE(agenthost::BuildRequest(parameters, &request, &error)) << error;
  if (function == nullptr) return agenthost::CallOutcome();
  const agenthost::HostServices services{
      &data_sources_,
      sub_service == SubServiceKind::kRunsSql ? runs_sql_.get() : refuses_.get(),
      config_.business_log()};
  return agenthost::RunCall(*plugin_, *function, services, request);
}

RequestParameter Param(const std::string& name, int value) {
  return {name, Value::Integer(value)};
}

RequestParameter Param(const std::string& name, const std::string& gbk_text) {
  return {name, Value::Text(gbk_text)};
}

}  // namespace dovin::robustness
