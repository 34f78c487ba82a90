/*
 * Checks the [serve] section of a loaded configuration and copies its values into ServeSettings,
 * stopping at the first key or value it refuses.
 */
#include "agenthost/serve/serve_settings.h"

#include "agenthost/text/integer_text.h"

namespace agenthost {

bool ReadServeSettings(const Configuration& config, ServeSettings* settings, std::string* error) {
  const Configuration::Section* section = config.FindSection("serve");
  // The section is optional: without it *settings stays as the caller made it, defaults included.
  if (section == nullptr) return true;
  for (const auto& [key, value] : *section) {
    if (key != "collect_interval_s") {
      *error = "unknown key '" + key + "' in [serve]";
      return false;
    }
    int32_t seconds;
    // ParseInt32 comes first, so the range is tested only on a number that was read.
    if (!ParseInt32(value, &seconds) || seconds < 1 || seconds > 3600) {
      *error = "[serve] collect_interval_s needs a number of seconds from 1 to 3600, not '" +
               value + "'";
      return false;
    }
    settings->collect_interval_s = seconds;
  }
  return true;
}

}  // namespace agenthost
