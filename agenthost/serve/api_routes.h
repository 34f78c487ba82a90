#ifndef AGENTHOST_SERVE_API_ROUTES_H_
#define AGENTHOST_SERVE_API_ROUTES_H_

#include <httplib.h>

#include <string>

#include <nlohmann/json.hpp>

#include "agenthost/serve/collector.h"
#include "agenthost/serve/serve_host.h"

namespace agenthost {

// The JSON API under /api: the list of functions, calls, the deadlock
// picture and the collector's history. The token and Origin are checked
// before these routes. HEAD is answered as GET, without the body.
void AddApiRoutes(ServeHost* host, const Collector* collector, httplib::Server* server);

// The reply of a failed request: status and {"error": text}.
void SendError(httplib::Response* response, int status, const std::string& text);

// The functions that change the database or run the client's own SQL,
// which only POST may call.
bool IsPostOnly(int32_t function_id);

// What `agenthost call --json` prints for the call, with "accounting": how
// the host objects came back and the business-log records it wrote.
nlohmann::ordered_json OutcomeToJson(const AgentFunctionEntry& function,
                                     const CallOutcome& outcome);

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_API_ROUTES_H_
