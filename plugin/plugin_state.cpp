/*
 * Builds the table of agent functions that the host asks for and settles the default data source.
 * Initialize reads the configuration, fills a local registry from kNumberedFunctions plus one
 * function outside that run of numbers, and publishes both results while it holds the mutex.
 * Readers of registry() take no lock, so Initialize has to return before they start.
 */
#include "plugin/plugin_state.h"

#include <string>
#include <utility>

#include "admin/session_functions.h"
#include "deadlock/deadlock_function.h"
#include "forward/custom_sql_exec.h"
#include "forward/sub_service_call.h"
#include "host/plugin_environment.h"
#include "plugin/action_list.h"
#include "plugin/guarded_call.h"
#include "queries/default_data_source.h"
#include "queries/query_functions.h"

namespace dovin {
namespace {

struct Registration {
  AgentFunction entry_point;
  const char* caption;
};

// Ordinals 0 to 20, numbered 1000 to 1020 in this order.
constexpr Registration kNumberedFunctions[] = {
    {Guarded<mf_GetActionList>, "mf_GetActionList"},
    {Guarded<mf_GetDatabase>, "mf_GetDatabase"},
    {Guarded<mf_GetInstance>, "mf_GetInstance"},
    {Guarded<mf_GetConnectionInfo>, "mf_GetConnectionInfo"},
    {Guarded<mf_GetTablespaceInfo>, "mf_GetTablespaceInfo"},
    {Guarded<mf_GetDataFile>, "mf_GetDataFile"},
    {Guarded<mf_GetBufferHit>, "mf_GetBufferHit"},
    {Guarded<mf_GetDDHit>, "mf_GetDDHit"},
    {Guarded<mf_GetLibHit>, "mf_GetLibHit"},
    {Guarded<mf_GetSGAInfo>, "mf_GetSGAInfo"},
    {Guarded<mf_GetSegmentInfo>, "mf_GetSegmentInfo"},
    {Guarded<mf_GetSession>, "mf_GetSession"},
    {Guarded<mf_GetLockDetail>, "mf_GetLockDetail"},
    {Guarded<mf_GetLockInfo>, "mf_GetLockInfo"},
    {Guarded<mf_GetLockObject>, "mf_GetLockObject"},
    {Guarded<mf_GetCpuRatio>, "mf_GetCpuRatio"},
    {Guarded<mf_GetDLSession>, "mf_GetDLSession"},
    {Guarded<mf_KillSession>, "mf_KillSession"},
    {Guarded<mf_KillLockedObject>, "mf_KillLockedObject"},
    {Guarded<mf_CustomSqlExec, PackForwardingBrokenOff>, "mf_CustomSqlExec"},
    {Guarded<mf_GetTopSqlInfo>, "mf_GetTopSqlInfo"},
};

// Without an environment or a section args the name is agentsvr; a section that lacks the key
// gives an empty name instead, not agentsvr.
std::string ReadDefaultDataSource(PluginEnvironment* environment) {
  ConfigSection* args = environment ? environment->GetSection("args") : nullptr;
  if (args == nullptr) return "agentsvr";
  const char* value = args->GetValue("default_data_source");
  return value ? value : "";
}

}  // namespace

void PluginState::Initialize(PluginEnvironment* environment) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (initialized_) return;
  // Built aside, so that a failure half-way keeps nothing and a later call
  // can start again.
  std::string default_data_source = ReadDefaultDataSource(environment);
  FunctionRegistry registry;
  registry.SetNextFunctionId(1000);
  for (const Registration& r : kNumberedFunctions) {
    registry.Register(r.entry_point, r.caption);
  }
  // Jumps the number only: the next function gets 1999 but still takes ordinal 21, right after
  // 1020 at ordinal 20.
  registry.SetNextFunctionId(1999);
  registry.Register(Guarded<mf_GetInfoCust>, "mf_GetInfoCust");

  // Comes before the registry is published, so a throw here leaves registry_ empty and
  // initialized_ false.
  SetDefaultDataSource(std::move(default_data_source));
  registry_ = std::move(registry);
  initialized_ = true;
}

PluginState& ThePlugin() {
  // Constructed on the first call; C++ makes that initialization happen once even when threads
  // race here.
  static PluginState state;
  return state;
}

}  // namespace dovin
