#include "plugin/plugin_state.h"

#include "admin/session_functions.h"
#include "deadlock/deadlock_function.h"
#include "forward/custom_sql_exec.h"
#include "host/plugin_environment.h"
#include "plugin/action_list.h"
#include "plugin/default_data_source.h"
#include "queries/query_functions.h"

namespace dovin {
namespace {

struct Registration {
  AgentFunction entry_point;
  const char* caption;
};

// Ordinals 0 to 20, numbered 1000 to 1020 in this order.
constexpr Registration kNumberedFunctions[] = {
    {mf_GetActionList, "mf_GetActionList"},
    {mf_GetDatabase, "mf_GetDatabase"},
    {mf_GetInstance, "mf_GetInstance"},
    {mf_GetConnectionInfo, "mf_GetConnectionInfo"},
    {mf_GetTablespaceInfo, "mf_GetTablespaceInfo"},
    {mf_GetDataFile, "mf_GetDataFile"},
    {mf_GetBufferHit, "mf_GetBufferHit"},
    {mf_GetDDHit, "mf_GetDDHit"},
    {mf_GetLibHit, "mf_GetLibHit"},
    {mf_GetSGAInfo, "mf_GetSGAInfo"},
    {mf_GetSegmentInfo, "mf_GetSegmentInfo"},
    {mf_GetSession, "mf_GetSession"},
    {mf_GetLockDetail, "mf_GetLockDetail"},
    {mf_GetLockInfo, "mf_GetLockInfo"},
    {mf_GetLockObject, "mf_GetLockObject"},
    {mf_GetCpuRatio, "mf_GetCpuRatio"},
    {mf_GetDLSession, "mf_GetDLSession"},
    {mf_KillSession, "mf_KillSession"},
    {mf_KillLockedObject, "mf_KillLockedObject"},
    {mf_CustomSqlExec, "mf_CustomSqlExec"},
    {mf_GetTopSqlInfo, "mf_GetTopSqlInfo"},
};

std::string ReadDefaultDataSource(PluginEnvironment* environment) {
  ConfigSection* args = environment ? environment->GetSection("args") : nullptr;
  if (args == nullptr) return "agentsvr";
  const char* value = args->GetValue("default_data_source");
  return value ? value : "";
}

}  // namespace

void PluginState::Initialize(PluginEnvironment* environment) {
  std::call_once(once_, [&] {
    SetDefaultDataSource(ReadDefaultDataSource(environment));
    registry_.SetNextFunctionId(1000);
    for (const Registration& r : kNumberedFunctions) {
      registry_.Register(r.entry_point, r.caption);
    }
    registry_.SetNextFunctionId(1999);
    registry_.Register(mf_GetInfoCust, "mf_GetInfoCust");
  });
}

PluginState& ThePlugin() {
  static PluginState state;
  return state;
}

}  // namespace dovin
