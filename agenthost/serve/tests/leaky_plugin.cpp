// A plug-in that keeps the connection it takes, to show how the server
// answers a call that does not give a host object back.
#include "host/call_context.h"
#include "host/db_connection.h"
#include "host/plugin_abi.h"
#include "host/record_writer.h"

namespace {

int32_t KeepConnection(dovin::CallContext* context, dovin::RecordReader*,
                       dovin::RecordWriter* reply) {
  context->GetConnection("agentsvr");  // never released
  reply->AddField("kept", 'I', 255, 4);
  reply->AddInteger(1);
  return 0;
}

const AgentFunctionInfo kFunctions[] = {{1011, 0, KeepConnection, 0, "mf_KeepConnection"}};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) void OnInit(void*, dovin::PluginEnvironment*, void*) {}
__attribute__((visibility("default"))) void OnStart() {}
__attribute__((visibility("default"))) void OnStop() {}
__attribute__((visibility("default"))) void OnUnload() {}
__attribute__((visibility("default"))) const char* GetLibVersion() { return "leaky"; }
__attribute__((visibility("default"))) int32_t GetAgentFunctionInfo(uint32_t index,
                                                                    AgentFunctionInfo* info) {
  if (index >= sizeof kFunctions / sizeof kFunctions[0]) return 0;
  *info = kFunctions[index];
  return 1;
}
}
