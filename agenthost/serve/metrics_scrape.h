#ifndef AGENTHOST_SERVE_METRICS_SCRAPE_H_
#define AGENTHOST_SERVE_METRICS_SCRAPE_H_

#include <chrono>
#include <string>

#include "agenthost/serve/call_stats.h"
#include "agenthost/serve/collector.h"

namespace agenthost {

// The text of /metrics: the figures of the latest collection labelled by
// data source, with its age at now, then the server's own counts and
// durations of calls. Calls nothing.
std::string MetricsText(const Collector::Collection& latest, const CallStats& stats,
                        std::chrono::steady_clock::time_point now);

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_METRICS_SCRAPE_H_
