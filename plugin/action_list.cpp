/*
 * Answers from the plug-in's own registry: it declares three fields, then writes each record's
 * values in that same order, since values carry no field name of their own.
 */
#include "plugin/action_list.h"

#include "host/record_writer.h"
#include "plugin/plugin_state.h"

namespace dovin {

int32_t mf_GetActionList(CallContext*, RecordReader*, RecordWriter* reply) {
  reply->AddField("function_id", 'I', 255, 4);
  reply->AddField("caption", 'S', 255, 4);
  reply->AddField("version", 'I', 255, 4);
  for (const AgentFunctionInfo& info : ThePlugin().registry().records()) {
    reply->AddInteger(info.function_id);
    reply->AddString(info.caption);
    reply->AddInteger(info.version);
  }
  return 0;
}

}  // namespace dovin
