#ifndef AGENTHOST_SERVE_METRICS_SCRAPE_H_
#define AGENTHOST_SERVE_METRICS_SCRAPE_H_

#include <string>

#include "agenthost/serve/serve_host.h"

namespace agenthost {

// One scrape of /metrics: the monitoring functions run now, each at most
// once per data source and all at the same time, their figures labelled by
// data source; then the server's own counts and durations of calls.
std::string ScrapeMetrics(ServeHost* host);

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_METRICS_SCRAPE_H_
