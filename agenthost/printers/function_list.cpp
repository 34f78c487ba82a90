/*
 * Lists the functions of a loaded plug-in in two forms: as a RecordSet, which can be printed like
 * the reply of a call, and as JSON. Both go through plugin.functions() in its order and treat a
 * missing caption as absent, not as an empty text. The record set keeps the caption's GBK bytes,
 * while JSON needs UTF-8.
 */
#include "agenthost/printers/function_list.h"

#include <utility>

#include "agenthost/text/gbk_text.h"

namespace agenthost {

RecordSet FunctionList(const PluginLibrary& plugin) {
  Dataset list;
  list.fields = {{"ordinal", 'I', 255, 4},
                 {"function_id", 'I', 255, 4},
                 {"caption", 'S', 255, 4},
                 {"version", 'I', 255, 4}};
  for (const AgentFunctionEntry& entry : plugin.functions()) {
    // Values are stored flat, so these four must follow the order of the fields above; one left
    // out would shift the rest of the table.
    list.values.push_back(Value::Integer(static_cast<int32_t>(entry.ordinal)));
    list.values.push_back(Value::Integer(entry.info.function_id));
    list.values.push_back(entry.info.caption ? Value::Text(entry.info.caption) : Value::NoText());
    list.values.push_back(Value::Integer(entry.info.version));
  }
  RecordSet records;
  records.datasets.push_back(std::move(list));
  return records;
}

nlohmann::ordered_json FunctionListToJson(const PluginLibrary& plugin,
                                          const std::string& no_version) {
  // Made an array from the start, so that a plug-in without functions gives [] and not null.
  nlohmann::ordered_json functions = nlohmann::ordered_json::array();
  for (const AgentFunctionEntry& entry : plugin.functions()) {
    // A function without a caption gets null here, which keeps it apart from one whose caption is
    // empty.
    functions.push_back(
        {{"ordinal", entry.ordinal},
         {"function_id", entry.info.function_id},
         {"caption", entry.info.caption ? nlohmann::ordered_json(GbkToUtf8(entry.info.caption))
                                        : nlohmann::ordered_json()},
         {"version", entry.info.version}});
  }
  return {{"library", plugin.path()},
          {"version", plugin.version() ? GbkToUtf8(plugin.version(), true) : no_version},
          {"functions", std::move(functions)}};
}

}  // namespace agenthost
