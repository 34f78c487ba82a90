/*
 * Turns name=value arguments into the one-row record set of a request. ParseParameter takes one
 * argument from UTF-8 to GBK and picks the kind of its value; BuildRequest then makes one field
 * and one value from each result, at matching positions. Both write their result only on success
 * and a message to error on failure.
 */
#include "agenthost/records/request_builder.h"

#include <strings.h>

#include <algorithm>

#include "agenthost/text/gbk_text.h"
#include "agenthost/text/integer_text.h"

namespace agenthost {

bool ParseParameter(const std::string& argument, RequestParameter* parameter, std::string* error) {
  // Only the first = splits, so a=b=c is the name a with the value b=c.
  const size_t equals = argument.find('=');
  if (equals == std::string::npos || equals == 0) {
    *error = "malformed parameter '" + argument + "': expected name=value";
    return false;
  }
  RequestParameter parsed;
  if (!Utf8ToGbk(argument.substr(0, equals), &parsed.name)) {
    *error = "parameter name in '" + argument + "' is not UTF-8 text that GBK can hold";
    return false;
  }
  const std::string text = argument.substr(equals + 1);
  int32_t number;
  if (ParseInt32(text, &number)) {
    parsed.value = Value::Integer(number);
  } else {
    parsed.value = Value::Text("");
    if (!Utf8ToGbk(text, &parsed.value.bytes)) {
      *error = "value of parameter '" + argument.substr(0, equals) +
               "' is not UTF-8 text that GBK can hold";
      return false;
    }
  }
  *parameter = std::move(parsed);
  return true;
}

bool BuildRequest(const std::vector<RequestParameter>& parameters, RecordSet* request,
                  std::string* error) {
  Dataset dataset;
  for (const RequestParameter& parameter : parameters) {
    // The reader finds names regardless of letter case, so Sid and sid could not be told apart
    // there.
    for (const Field& field : dataset.fields) {
      if (strcasecmp(field.name.c_str(), parameter.name.c_str()) == 0) {
        *error = "parameter '" + GbkToUtf8(parameter.name) + "' given twice";
        return false;
      }
    }
    const bool integer = parameter.value.kind == Value::kInteger;
    // Counted in GBK bytes and never below 255: a text of 1000 bytes gets width 1000.
    const int width = integer ? 255 : std::max<int>(255, parameter.value.bytes.size());
    dataset.fields.push_back({parameter.name, integer ? 'I' : 'S', width, 4});
    dataset.values.push_back(parameter.value);
  }
  // Replaces whatever request held; with no parameters it still gets one empty data set.
  request->datasets.assign(1, std::move(dataset));
  return true;
}

}  // namespace agenthost
