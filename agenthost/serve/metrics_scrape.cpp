/*
 * Writes one scrape's text from the collector's latest readings and the call counters. MetricsText
 * declares the families first, since Exposition throws on a sample of an undeclared one, then adds
 * the collection's age, the figures of each data source and the call statistics. A family without
 * samples still shows its HELP and TYPE lines. No data source is queried on the way, so the age
 * and success samples are what tells a reader how fresh the figures are.
 */
#include "agenthost/serve/metrics_scrape.h"

#include <cstdio>

#include "agenthost/serve/exposition.h"

namespace agenthost {
namespace {

// The order here is the order of the output. A sample added below needs its family here, or Sample
// throws and the whole scrape is lost.
void DeclareFamilies(Exposition* out) {
  out->Family("oracle_scrape_success", "gauge",
              "1 when the latest collection read the data source's figures, 0 when they are "
              "those of an earlier one");
  out->Family("oracle_collection_age_seconds", "gauge", "Seconds since the latest collection");
  out->Family("oracle_connections", "gauge", "Connections to the instance (function 1003)");
  out->Family("oracle_active_users", "gauge", "Active user sessions (function 1003)");
  out->Family("oracle_sessions", "gauge", "Sessions of the instance (function 1011)");
  out->Family("oracle_sessions_limit", "gauge",
              "The instance's limit of sessions (v$resource_limit or v$parameter)");
  out->Family("oracle_tablespace_size_bytes", "gauge", "Tablespace size (function 1004)");
  out->Family("oracle_tablespace_used_bytes", "gauge", "Tablespace space used (function 1004)");
  out->Family("oracle_tablespace_free_bytes", "gauge", "Tablespace space free (function 1004)");
  out->Family("oracle_tablespace_free_ratio", "gauge",
              "Tablespace share free, 0 to 1 (function 1004)");
  out->Family("oracle_buffer_cache_hit_ratio", "gauge",
              "Buffer cache hit ratio, 0 to 1 (function 1006)");
  out->Family("oracle_dictionary_cache_hit_ratio", "gauge",
              "Dictionary cache hit ratio, 0 to 1 (function 1007)");
  out->Family("oracle_library_cache_hit_ratio", "gauge",
              "Library cache hit ratio, 0 to 1 (function 1008)");
  out->Family("oracle_locks", "gauge", "Locks held or requested, per lock type (function 1013)");
  out->Family("oracle_cpu_busy_ratio", "gauge", "CPU busy share, 0 to 1 (function 1015)");
  out->Family("oracle_deadlocked_sessions", "gauge",
              "Sessions caught in deadlock cycles (function 1016)");
  out->Family("agenthost_calls_total", "counter", "Calls of the plug-in per function and origin");
  out->Family("agenthost_call_failures_total", "counter",
              "Calls of the plug-in whose result was not 0");
  out->Family("agenthost_call_accounting_faults_total", "counter",
              "Calls that did not give every host object back as due");
  // Declared once under its base name; the _bucket, _sum and _count series are added to it as
  // samples with names of their own.
  out->Family("agenthost_call_duration_seconds", "histogram",
              "Duration of the plug-in's calls per function and origin");
}

// To be called only for a reading that has figures; otherwise values that were not measured would
// be exported as real ones.
void AddFigures(const Collector::Reading& reading, Exposition* out) {
  const SourceFigures& f = reading.figures;
  const Exposition::Labels labels = {{"data_source", reading.data_source}};
  // The figures with one value per data source share the same labels, so a further one takes a row
  // here and a declaration above.
  const std::pair<const char*, double> singles[] = {
      {"oracle_connections", f.connections},
      {"oracle_active_users", f.active_users},
      {"oracle_sessions", f.sessions_total},
      {"oracle_buffer_cache_hit_ratio", f.buffer_cache_hit_ratio},
      {"oracle_dictionary_cache_hit_ratio", f.dictionary_cache_hit_ratio},
      {"oracle_library_cache_hit_ratio", f.library_cache_hit_ratio},
      {"oracle_cpu_busy_ratio", f.cpu_busy_ratio},
      {"oracle_deadlocked_sessions", f.deadlocked_sessions}};
  for (const auto& [family, value] : singles) out->Sample(family, labels, value);
  // Left out when unknown, as a 0 would read as a limit of no sessions. The free ratio of a
  // tablespace is treated alike.
  if (f.sessions_limit) out->Sample("oracle_sessions_limit", labels, *f.sessions_limit);
  for (const SourceFigures::Tablespace& t : f.tablespaces) {
    const Exposition::Labels tablespace = {{"data_source", reading.data_source},
                                           {"tablespace", t.name}};
    out->Sample("oracle_tablespace_size_bytes", tablespace, t.size_bytes);
    out->Sample("oracle_tablespace_used_bytes", tablespace, t.used_bytes);
    out->Sample("oracle_tablespace_free_bytes", tablespace, t.free_bytes);
    if (t.free_ratio) out->Sample("oracle_tablespace_free_ratio", tablespace, *t.free_ratio);
  }
  // Gives one series for each lock type, told apart by the type label.
  for (const auto& [type, count] : f.locks) {
    out->Sample("oracle_locks", {{"data_source", reading.data_source}, {"type", type}}, count);
  }
}

// Adds the counters and the duration histogram for each pair of function number and origin, which
// is the key of the snapshot.
void AddCallStats(const CallStats& stats, Exposition* out) {
  for (const auto& [key, function] : stats.Snapshot()) {
    const Exposition::Labels labels = {{"function", std::to_string(key.first)},
                                       {"caption", function.caption},
                                       {"origin", OriginLabel(key.second)}};
    out->Sample("agenthost_calls_total", labels, static_cast<double>(function.calls));
    out->Sample("agenthost_call_failures_total", labels, static_cast<double>(function.failed));
    out->Sample("agenthost_call_accounting_faults_total", labels,
                static_cast<double>(function.accounting_faults));
    // Works on a copy of the labels, since the bound belongs to the bucket series only and must
    // not reach _sum and _count.
    const auto bucket = [&](const std::string& bound, double count) {
      Exposition::Labels with_bound = labels;
      with_bound.emplace_back("le", bound);
      out->Sample("agenthost_call_duration_seconds", "agenthost_call_duration_seconds_bucket",
                  with_bound, count);
    };
    // Each stored bucket counts just its own range, while Prometheus expects a bucket to include
    // the smaller ones: stored counts 3, 2, 1 are written as 3, 5, 6.
    uint64_t cumulative = 0;
    for (size_t i = 0; i < CallStats::kBuckets.size(); ++i) {
      cumulative += function.buckets[i];
      char bound[32];
      // %g drops trailing zeros, so a bound of 0.5 is labelled "0.5" and one of 10 is labelled
      // "10".
      std::snprintf(bound, sizeof bound, "%g", CallStats::kBuckets[i]);
      bucket(bound, static_cast<double>(cumulative));
    }
    // Calls longer than the last bound are counted only here. It has to equal _count, so both are
    // taken from function.calls.
    bucket("+Inf", static_cast<double>(function.calls));
    out->Sample("agenthost_call_duration_seconds", "agenthost_call_duration_seconds_sum", labels,
                function.seconds);
    out->Sample("agenthost_call_duration_seconds", "agenthost_call_duration_seconds_count",
                labels, static_cast<double>(function.calls));
  }
}

}  // namespace

std::string MetricsText(const Collector::Collection& latest, const CallStats& stats,
                        std::chrono::steady_clock::time_point now) {
  Exposition out;
  DeclareFamilies(&out);
  // Has no labels, because the age belongs to the collection as a whole and not to one data
  // source.
  out.Sample("oracle_collection_age_seconds", {},
             std::chrono::duration<double>(now - latest.taken).count());
  for (const Collector::Reading& reading : latest.readings) {
    // Success and figures are separate: a source that fails after an earlier success shows 0 here
    // and still its old figures, while one that was not yet read shows 0 and no figures.
    out.Sample("oracle_scrape_success", {{"data_source", reading.data_source}},
               reading.success ? 1 : 0);
    if (reading.has_figures) AddFigures(reading, &out);
  }
  // Added even when there are no readings, so the plug-in's calls can be watched before the first
  // collection.
  AddCallStats(stats, &out);
  return out.Text();
}

}  // namespace agenthost
