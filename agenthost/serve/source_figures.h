#ifndef AGENTHOST_SERVE_SOURCE_FIGURES_H_
#define AGENTHOST_SERVE_SOURCE_FIGURES_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agenthost/serve/serve_host.h"

namespace agenthost {

// The figures of one data source that the metrics and the console's history
// show, read from the plug-in's monitoring functions. Ratios are from 0 to 1.
struct SourceFigures {
  struct Tablespace {
    std::string name;  // UTF-8
    double size_bytes = 0;
    double used_bytes = 0;
    double free_bytes = 0;
    std::optional<double> free_ratio;  // the legacy variant has none
  };

  double connections = 0;   // 1003
  double active_users = 0;  // 1003
  std::vector<Tablespace> tablespaces;  // 1004
  double buffer_cache_hit_ratio = 0;      // 1006
  double dictionary_cache_hit_ratio = 0;  // 1007
  double library_cache_hit_ratio = 0;     // 1008
  double sessions_total = 0;   // 1011's rows
  double sessions_active = 0;  // 1011's rows of status ACTIVE
  double locks_waiting = 0;    // 1012's rows with a request
  std::vector<std::pair<std::string, double>> locks;  // 1013: per type
  double cpu_busy_ratio = 0;       // 1015
  double deadlocked_sessions = 0;  // 1016: sessions in its cycles
  std::optional<double> sessions_limit;  // 1999 on v$resource_limit or v$parameter
};

// Calls every function of SourceFigures for the data source (as the
// collector) and fills *figures; false when one of them gave no figures.
// The sessions limit is left out where the instance shows none.
bool CollectSourceFigures(ServeHost* host, const std::string& data_source,
                          SourceFigures* figures);

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_SOURCE_FIGURES_H_
