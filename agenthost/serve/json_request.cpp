/*
 * Turns parameters from a JSON body or a URL query into a list of RequestParameter and leaves it
 * to BuildRequest to make the record set, which can refuse it too. The first bad parameter ends
 * the work with *error set, and *request is untouched until BuildRequest is called.
 */
#include "agenthost/serve/json_request.h"

#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "agenthost/records/request_builder.h"
#include "agenthost/text/gbk_text.h"

namespace agenthost {

bool RequestFromJson(const std::string& body, RecordSet* request, std::string* error) {
  // Caught ahead of the parser, which would reject blank input as not JSON.
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) {
    return BuildRequest({}, request, error);
  }
  // Ordered, so that the request's fields come in the client's order.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(body, nullptr, false);
  if (json.is_discarded()) {
    *error = "the body is not JSON";
    return false;
  }
  if (!json.is_object()) {
    *error = "the body must be a JSON object of parameters";
    return false;
  }
  std::vector<RequestParameter> parameters;
  for (const auto& [name, value] : json.items()) {
    RequestParameter parameter;
    if (name.empty() || !Utf8ToGbk(name, &parameter.name)) {
      *error = "parameter name '" + name + "' is empty or not text that GBK can hold";
      return false;
    }
    if (value.is_number_integer()) {
      // The parser stores integers without a minus sign as unsigned and negative ones as signed,
      // so each is compared in its own type: 2147483648 fails the first test, -2147483649 the
      // second.
      const bool fits = value.is_number_unsigned()
                            ? value.get<uint64_t>() <= std::numeric_limits<int32_t>::max()
                            : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                  value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
      if (!fits) {
        *error = "parameter '" + name + "' is out of the range of a 32-bit integer";
        return false;
      }
      parameter.value = Value::Integer(static_cast<int32_t>(value.get<int64_t>()));
    } else if (value.is_string()) {
      // The empty text sets the kind of value; the conversion then fills its bytes in place.
      parameter.value = Value::Text("");
      if (!Utf8ToGbk(value.get<std::string>(), &parameter.value.bytes)) {
        *error = "parameter '" + name + "' holds a character that GBK cannot hold";
        return false;
      }
    } else {
      *error = "parameter '" + name + "' must be an integer or a string, not " +
               std::string(value.type_name());
      return false;
    }
    parameters.push_back(std::move(parameter));
  }
  return BuildRequest(parameters, request, error);
}

bool RequestFromQuery(const std::multimap<std::string, std::string>& query, RecordSet* request,
                      std::string* error) {
  std::vector<RequestParameter> parameters;
  for (const auto& [name, value] : query) {
    RequestParameter parameter;
    // Name "a=b" with value "c" and name "a" with value "b=c" would both be joined to "a=b=c"
    // below, so the first is refused.
    if (name.find('=') != std::string::npos) {
      *error = "parameter name '" + name + "' holds '='";
      return false;
    }
    if (!ParseParameter(name + "=" + value, &parameter, error)) return false;
    parameters.push_back(std::move(parameter));
  }
  return BuildRequest(parameters, request, error);
}

}  // namespace agenthost
