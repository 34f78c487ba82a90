#ifndef AGENTHOST_SERVE_SERVE_SETTINGS_H_
#define AGENTHOST_SERVE_SERVE_SETTINGS_H_

#include <string>

#include "agenthost/calls/configuration.h"

namespace agenthost {

// The [serve] section of the configuration.
struct ServeSettings {
  int collect_interval_s = 15;  // seconds between collections of the metrics' figures
};

// Reads [serve] of config into *settings; false with *error one line for an
// unknown key or a value out of range (collect_interval_s: 1 to 3600).
bool ReadServeSettings(const Configuration& config, ServeSettings* settings, std::string* error);

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_SERVE_SETTINGS_H_
