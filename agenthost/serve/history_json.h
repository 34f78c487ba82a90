#ifndef AGENTHOST_SERVE_HISTORY_JSON_H_
#define AGENTHOST_SERVE_HISTORY_JSON_H_

#include <deque>

#include <nlohmann/json.hpp>

#include "agenthost/serve/collector.h"

namespace agenthost {

// The body of GET /api/history: {"interval_s": N, "points": [...]}, one point
// per data source and collection, oldest first. A point whose collection
// failed has "success": false and the last figures read (null before any).
nlohmann::ordered_json HistoryToJson(int interval_seconds,
                                     const std::deque<Collector::Collection>& history);

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_HISTORY_JSON_H_
