#ifndef AGENTHOST_RECORDS_REQUEST_BUILDER_H_
#define AGENTHOST_RECORDS_REQUEST_BUILDER_H_

#include <string>
#include <vector>

#include "agenthost/records/record_set.h"

namespace agenthost {

struct RequestParameter {
  std::string name;
  Value value;  // an integer, or a GBK text
};

// Parses "name=value" as typed by a person (UTF-8): a value that is a whole
// 32-bit integer is an integer, any other is a text, converted to GBK. False,
// with *error one line, when the name is missing or the value not GBK.
bool ParseParameter(const std::string& argument, RequestParameter* parameter, std::string* error);

// A request as a host packs it: one data set with a field per parameter ('I'
// for an integer, 'S' for a text, width 255 or the text's length, scale 4)
// and one row of values. False, with *error, when a name is given twice.
bool BuildRequest(const std::vector<RequestParameter>& parameters, RecordSet* request,
                  std::string* error);

}  // namespace agenthost

#endif  // AGENTHOST_RECORDS_REQUEST_BUILDER_H_
