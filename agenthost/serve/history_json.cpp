/*
 * Flattens the history into one array, taking the collections in the deque's order and the
 * readings of each in turn. Each point has the same keys whether or not its source was ever read,
 * so a client tells missing figures by null and not by an absent key.
 */
#include "agenthost/serve/history_json.h"

#include <cmath>

namespace agenthost {

nlohmann::ordered_json HistoryToJson(int interval_seconds,
                                     const std::deque<Collector::Collection>& history) {
  nlohmann::ordered_json points = nlohmann::ordered_json::array();
  for (const Collector::Collection& collection : history) {
    for (const Collector::Reading& reading : collection.readings) {
      const SourceFigures& f = reading.figures;
      // Null rather than 0 without figures, as 0 would pass for a measured value.
      const auto figure = [&reading](double value) {
        return reading.has_figures ? nlohmann::ordered_json(value) : nlohmann::ordered_json();
      };
      // The figures are doubles; the cast makes the JSON show 41 instead of 41.0.
      const auto count = [&reading](double value) {
        return reading.has_figures ? nlohmann::ordered_json(static_cast<int64_t>(value))
                                   : nlohmann::ordered_json();
      };
      // Stays an array in each point, unlike the single figures, which can be null.
      nlohmann::ordered_json tablespaces = nlohmann::ordered_json::array();
      for (const SourceFigures::Tablespace& t : f.tablespaces) {
        tablespaces.push_back(
            {{"name", t.name}, {"size_bytes", static_cast<int64_t>(t.size_bytes)},
             {"used_bytes", static_cast<int64_t>(t.used_bytes)}});
      }
      // Each inner pair starts with a string, so the library builds an object from the braces, and
      // ordered_json keeps the keys as written here. The time is cut to whole seconds: 12.9
      // becomes 12.
      points.push_back({{"time", static_cast<int64_t>(std::floor(collection.time))},
                        {"data_source", reading.data_source},
                        {"success", reading.success},
                        {"sessions_total", count(f.sessions_total)},
                        {"sessions_active", count(f.sessions_active)},
                        {"cpu_busy_ratio", figure(f.cpu_busy_ratio)},
                        {"buffer_cache_hit_ratio", figure(f.buffer_cache_hit_ratio)},
                        {"dictionary_cache_hit_ratio", figure(f.dictionary_cache_hit_ratio)},
                        {"library_cache_hit_ratio", figure(f.library_cache_hit_ratio)},
                        {"tablespaces", std::move(tablespaces)},
                        {"locks_waiting", count(f.locks_waiting)},
                        {"deadlocked_sessions", count(f.deadlocked_sessions)}});
    }
  }
  return {{"interval_s", interval_seconds}, {"points", std::move(points)}};
}

}  // namespace agenthost
