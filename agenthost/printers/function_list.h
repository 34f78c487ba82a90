#ifndef AGENTHOST_PRINTERS_FUNCTION_LIST_H_
#define AGENTHOST_PRINTERS_FUNCTION_LIST_H_

#include <nlohmann/json.hpp>
#include <string>

#include "agenthost/calls/plugin_library.h"
#include "agenthost/records/record_set.h"

namespace agenthost {

// The functions of plugin as one data set: ordinal, function_id, caption
// (GBK, as the plug-in gave it) and version, one row each.
RecordSet FunctionList(const PluginLibrary& plugin);

// {"library", "version", "functions": [{"ordinal", "function_id", "caption",
// "version"}]}, texts in UTF-8; "version" is no_version when the plug-in
// gives none.
nlohmann::ordered_json FunctionListToJson(const PluginLibrary& plugin,
                                          const std::string& no_version);

}  // namespace agenthost

#endif  // AGENTHOST_PRINTERS_FUNCTION_LIST_H_
