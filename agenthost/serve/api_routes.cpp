/*
 * Turns HTTP requests under /api into plug-in calls and their outcomes into JSON or an SVG
 * picture. A request's query or body becomes a RecordSet, the host runs the function with it, and
 * the outcome's ledger decides between the normal status and 500. OutcomeToJson shapes the outcome
 * for the replies that carry one, and SendJson writes the JSON replies, errors included. The
 * registered handlers keep the host and collector pointers, so both must outlive the server's use
 * of its routes.
 */
#include "agenthost/serve/api_routes.h"

#include "agenthost/picture/deadlock_graph.h"
#include "agenthost/printers/function_list.h"
#include "agenthost/printers/json_printer.h"
#include "agenthost/serve/history_json.h"
#include "agenthost/records/request_builder.h"
#include "agenthost/serve/json_request.h"
#include "agenthost/text/gbk_text.h"

namespace agenthost {
namespace {

constexpr int32_t kActionList = 1000;
// DeadlockPicture's 404 text spells this number out, so change the two together.
constexpr int32_t kDeadlockReport = 1016;
// The kinds of object that the host books in a call's ledger.
const char* const kObjectKinds[] = {"connection", "result set", "writer",
                                    "reader",     "message",    "answer"};

std::string Dump(const nlohmann::ordered_json& json) {
  // Writes one line without indentation. Bytes that are not valid UTF-8 become the replacement
  // character; with the library's default handler dump would throw on them.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void SendJson(httplib::Response* response, int status, const nlohmann::ordered_json& json) {
  response->status = status;
  response->set_content(Dump(json) + "\n", "application/json");
}

// Runs a call and sends its JSON, or 500 when the call did not give every
// host object back as due.
void SendCall(ServeHost* host, const AgentFunctionEntry& function, const RecordSet& request,
              httplib::Response* response) {
  const CallOutcome outcome = host->Call(function, request);
  // The status speaks only of the accounting: a function that returns a nonzero result with a
  // balanced ledger is still sent as 200, with the result in the JSON.
  SendJson(response, outcome.ledger.Balanced() ? 200 : 500, OutcomeToJson(function, outcome));
}

void ListFunctions(ServeHost* host, httplib::Response* response) {
  const PluginLibrary& plugin = host->plugin();
  nlohmann::ordered_json out = FunctionListToJson(plugin, "");
  for (nlohmann::ordered_json& function : out["functions"]) {
    // The flag comes from the same rule that Call enforces, so a client can tell beforehand which
    // functions a GET would be refused.
    function["post_only"] = IsPostOnly(function["function_id"].get<int32_t>());
  }
  out["data_sources"] = nlohmann::ordered_json::array();
  for (const auto& [name, lab] : host->config().data_sources()) out["data_sources"].push_back(name);
  int status = 200;
  // The action list is an extra: without this function in the plug-in the reply just lacks
  // "action_list".
  if (const AgentFunctionEntry* list = plugin.Find(kActionList)) {
    RecordSet request;
    std::string error;
    // The result can be ignored, because an empty list has no name that could be given twice.
    BuildRequest({}, &request, &error);
    const CallOutcome outcome = host->Call(*list, request);
    // The reply keeps its full content even then, so the client can read in "accounting" what went
    // wrong.
    if (!outcome.ledger.Balanced()) status = 500;
    out["action_list"] = OutcomeToJson(*list, outcome);
  }
  SendJson(response, status, out);
}

void Call(ServeHost* host, const httplib::Request& request, httplib::Response* response) {
  // The route's one capture group: the path segment after /api/call/.
  const std::string name = request.matches[1];
  const AgentFunctionEntry* function = host->plugin().Find(name);
  if (function == nullptr) return SendError(response, 404, "unknown function '" + name + "'");
  RecordSet parameters;
  std::string error;
  // The library hands HEAD to the GET routes; it must never reach a POST's call.
  if (request.method == "GET" || request.method == "HEAD") {
    if (IsPostOnly(function->info.function_id)) {
      // HTTP requires a 405 reply to list the allowed methods in this header.
      response->set_header("Allow", "POST");
      return SendError(response, 405,
                       "function " + std::to_string(function->info.function_id) +
                           " changes the database or runs the client's SQL: use POST");
    }
    if (!RequestFromQuery(request.params, &parameters, &error)) {
      return SendError(response, 400, error);
    }
  } else {
    const std::string type = request.get_header_value("Content-Type");
    // Compares only the start, so "application/json; charset=utf-8" passes. A POST with an empty
    // body needs no Content-Type.
    if (!request.body.empty() && type.rfind("application/json", 0) != 0) {
      return SendError(response, 415, "the body must be application/json");
    }
    if (!RequestFromJson(request.body, &parameters, &error)) return SendError(response, 400, error);
  }
  SendCall(host, *function, parameters, response);
}

void DeadlockPicture(ServeHost* host, const httplib::Request& request,
                     httplib::Response* response) {
  const AgentFunctionEntry* function = host->plugin().Find(kDeadlockReport);
  if (function == nullptr) return SendError(response, 404, "the plug-in has no function 1016");
  RecordSet parameters;
  std::string error;
  if (!RequestFromQuery(request.params, &parameters, &error)) {
    return SendError(response, 400, error);
  }
  const CallOutcome outcome = host->Call(*function, parameters);
  // Checked before drawing, so an accounting fault is reported as JSON and not hidden behind a
  // good picture.
  if (!outcome.ledger.Balanced()) return SendJson(response, 500, OutcomeToJson(*function, outcome));
  std::string svg;
  {
    // Taken only after the call has ended, so a slow call does not hold up other pictures. The
    // graph is declared after the lock and therefore destroyed before the mutex is released, on
    // the early return as well.
    std::lock_guard<std::mutex> lock(host->picture_mutex());
    std::unique_ptr<DeadlockGraph> graph = DeadlockGraph::FromReply(outcome.reply, &error);
    if (graph == nullptr || !graph->RenderSvg(&svg, &error)) {
      nlohmann::ordered_json out = {{"error", "no picture: " + error},
                                    {"reply", OutcomeToJson(*function, outcome)}};
      // The call itself went well but its reply could not be drawn, so the reply goes along with
      // the error for the client to inspect.
      return SendJson(response, 502, out);
    }
  }
  response->set_content(svg, "image/svg+xml");
}

}  // namespace

// A fixed list of ids. A function that needs POST must be added here, or Call will run it on GET
// and HEAD and ListFunctions will show it as free to call.
bool IsPostOnly(int32_t function_id) {
  return function_id == 1017 || function_id == 1018 || function_id == 1019 ||
         function_id == 1999;
}

void SendError(httplib::Response* response, int status, const std::string& text) {
  SendJson(response, status, {{"error", text}});
}

nlohmann::ordered_json OutcomeToJson(const AgentFunctionEntry& function,
                                     const CallOutcome& outcome) {
  nlohmann::ordered_json json = CallToJson(function.info.function_id, outcome.result, outcome.reply);
  nlohmann::ordered_json objects = nlohmann::ordered_json::object();
  // Follows the order of kObjectKinds, so the output is stable, and leaves out kinds of which the
  // call obtained none. A call that obtained two readers and gave back one shows "reader" with 2
  // and 1.
  for (const char* kind : kObjectKinds) {
    const int obtained = outcome.ledger.ObtainedCount(kind);
    if (obtained == 0) continue;
    objects[kind] = {{"obtained", obtained}, {"given_back", outcome.ledger.ReturnedCount(kind)}};
  }
  nlohmann::ordered_json log = nlohmann::ordered_json::array();
  for (const BusinessLogRecord& record : outcome.business_log) {
    // The plug-in's texts are GBK, while JSON must be UTF-8, so each text is converted before it
    // is added.
    log.push_back({{"path", GbkToUtf8(record.path, true)},
                   {"error_no", record.error_no},
                   {"error_info", GbkToUtf8(record.error_info, true)},
                   {"system_error_no", record.system_error_no},
                   {"system_error_info", GbkToUtf8(record.system_error_info, true)}});
  }
  json["accounting"] = {{"balanced", outcome.ledger.Balanced()},
                        {"problems", outcome.ledger.Problems()},
                        {"objects", std::move(objects)},
                        {"business_log", std::move(log)}};
  return json;
}

void AddApiRoutes(ServeHost* host, const Collector* collector, httplib::Server* server) {
  server->Get("/api/functions", [host](const httplib::Request&, httplib::Response& response) {
    ListFunctions(host, &response);
  });
  // One handler serves both methods; Call tells them apart by request.method and takes the
  // parameters from the query or the body accordingly.
  const auto call = [host](const httplib::Request& request, httplib::Response& response) {
    Call(host, request, &response);
  };
  server->Get(R"(/api/call/([^/]+))", call);
  server->Post(R"(/api/call/([^/]+))", call);
  server->Get("/api/deadlock.svg", [host](const httplib::Request& request,
                                          httplib::Response& response) {
    DeadlockPicture(host, request, &response);
  });
  const auto unknown = [](const httplib::Request& request, httplib::Response& response) {
    SendError(&response, 404, "no such API: " + request.method + " " + request.path);
  };
  server->Get("/api/history", [collector](const httplib::Request&, httplib::Response& response) {
    SendJson(&response, 200, HistoryToJson(collector->interval_seconds(), collector->History()));
  });
  // The library tries routes in the order they were added, so these catch-alls must stay last; a
  // route added after them would never be reached.
  server->Get("/api/.*", unknown);
  server->Post("/api/.*", unknown);
}

}  // namespace agenthost
