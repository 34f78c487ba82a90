#ifndef AGENTHOST_SERVE_JSON_REQUEST_H_
#define AGENTHOST_SERVE_JSON_REQUEST_H_

#include <map>
#include <string>

#include "agenthost/records/record_set.h"

namespace agenthost {

// The request of a call from a JSON object: an integer that a 32-bit field
// holds is sent as an integer, a string as a GBK text, in the object's
// order. An empty body is an empty object. False, with *error naming the
// cause, for JSON that does not parse, anything but an object, a value of
// another kind or out of range, or a text that GBK cannot hold.
bool RequestFromJson(const std::string& body, RecordSet* request, std::string* error);

// The request of a call from a URL's query, each value read as on the
// command line: a whole 32-bit number is an integer, anything else a text.
bool RequestFromQuery(const std::multimap<std::string, std::string>& query, RecordSet* request,
                      std::string* error);

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_JSON_REQUEST_H_
