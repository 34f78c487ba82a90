#ifndef AGENTHOST_PRINTERS_JSON_PRINTER_H_
#define AGENTHOST_PRINTERS_JSON_PRINTER_H_

#include <nlohmann/json.hpp>

#include "agenthost/records/record_set.h"

namespace agenthost {

// {"function": N, "result": R, "datasets": [{"name", "return_code",
// "fields": [{"name", "type", "width", "scale"}], "rows": [[...]]}]}, each
// value as it was added: an integer as a number, a text as a UTF-8 string
// (bytes that are not GBK as \xNN), no text as null, raw bytes as base64.
nlohmann::ordered_json CallToJson(int function_id, int result, const RecordSet& reply);

std::string Base64(const std::string& bytes);

}  // namespace agenthost

#endif  // AGENTHOST_PRINTERS_JSON_PRINTER_H_
