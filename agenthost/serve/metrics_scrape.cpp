#include "agenthost/serve/metrics_scrape.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <future>
#include <set>
#include <vector>

#include "agenthost/records/request_builder.h"
#include "agenthost/serve/exposition.h"
#include "agenthost/text/gbk_text.h"

namespace agenthost {
namespace {

constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

// The monitoring functions that a scrape runs.
constexpr int32_t kConnections = 1003, kTablespaces = 1004, kBufferHit = 1006,
                  kDictionaryHit = 1007, kLibraryHit = 1008, kLocks = 1013, kCpu = 1015,
                  kDeadlock = 1016;
constexpr int32_t kScraped[] = {kConnections, kTablespaces, kBufferHit, kDictionaryHit,
                                kLibraryHit,  kLocks,       kCpu,       kDeadlock};

// The one data set of a successful, balanced reply, or nullptr.
const Dataset* Answer(const CallOutcome& outcome) {
  if (outcome.result != 0 || !outcome.ledger.Balanced() || outcome.reply.datasets.size() != 1) {
    return nullptr;
  }
  return &outcome.reply.datasets.front();
}

int FieldIndex(const Dataset& dataset, const char* name) {
  for (size_t i = 0; i < dataset.fields.size(); ++i) {
    if (strcasecmp(dataset.fields[i].name.c_str(), name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// A value as a number: an integer, or a text that is one number (Oracle
// writes ".5" for 0.5).
bool NumberAt(const Dataset& dataset, size_t row, const char* field, double* number) {
  const int index = FieldIndex(dataset, field);
  const Value* value = index < 0 ? nullptr : dataset.At(row, index);
  if (value == nullptr) return false;
  if (value->kind == Value::kInteger) {
    *number = value->integer;
    return true;
  }
  if (value->kind != Value::kText || value->bytes.empty()) return false;
  char* end = nullptr;
  errno = 0;
  *number = std::strtod(value->bytes.c_str(), &end);
  while (end != nullptr && *end == ' ') ++end;
  return errno == 0 && end != nullptr && *end == '\0' && end != value->bytes.c_str();
}

std::string TextAt(const Dataset& dataset, size_t row, const char* field) {
  const int index = FieldIndex(dataset, field);
  const Value* value = index < 0 ? nullptr : dataset.At(row, index);
  if (value == nullptr) return "";
  if (value->kind == Value::kInteger) return std::to_string(value->integer);
  return GbkToUtf8(value->bytes, true);
}

void DeclareFamilies(Exposition* out) {
  out->Family("oracle_scrape_success", "gauge",
              "1 when the function answered the scrape with figures, else 0");
  out->Family("oracle_connections", "gauge", "Connections to the instance (function 1003)");
  out->Family("oracle_active_users", "gauge", "Active user sessions (function 1003)");
  out->Family("oracle_tablespace_size_bytes", "gauge", "Tablespace size (function 1004)");
  out->Family("oracle_tablespace_used_bytes", "gauge", "Tablespace space used (function 1004)");
  out->Family("oracle_tablespace_free_bytes", "gauge", "Tablespace space free (function 1004)");
  out->Family("oracle_tablespace_free_percent", "gauge",
              "Tablespace space free in per cent (function 1004)");
  out->Family("oracle_buffer_cache_hit_percent", "gauge", "Buffer cache hit ratio (function 1006)");
  out->Family("oracle_dictionary_cache_hit_percent", "gauge",
              "Dictionary cache hit ratio (function 1007)");
  out->Family("oracle_library_cache_hit_percent", "gauge",
              "Library cache hit ratio (function 1008)");
  out->Family("oracle_locks", "gauge", "Locks held or requested, per lock type (function 1013)");
  out->Family("oracle_cpu_busy_percent", "gauge", "CPU busy share (function 1015)");
  out->Family("oracle_deadlocked_sessions", "gauge",
              "Sessions caught in deadlock cycles (function 1016)");
  out->Family("agenthost_calls_total", "counter", "Calls of the plug-in per function");
  out->Family("agenthost_call_failures_total", "counter",
              "Calls of the plug-in whose result was not 0");
  out->Family("agenthost_call_accounting_faults_total", "counter",
              "Calls that did not give every host object back as due");
  out->Family("agenthost_call_duration_seconds", "histogram",
              "Duration of the plug-in's calls per function");
}

// The figures of one function's reply; false when the reply has none.
bool AddFigures(int32_t function, const std::string& source, const Dataset& answer,
                Exposition* out) {
  const Exposition::Labels labels = {{"data_source", source}};
  auto single = [&](const char* family, const char* field, double scale = 1) {
    double number;
    if (answer.RowCount() != 1 || !NumberAt(answer, 0, field, &number)) return false;
    out->Sample(family, labels, number * scale);
    return true;
  };
  switch (function) {
    case kConnections: {
      double connections, active;
      if (answer.RowCount() != 1 || !NumberAt(answer, 0, "CONNECT_NUM", &connections) ||
          !NumberAt(answer, 0, "ACTIVE_USER", &active)) {
        return false;
      }
      out->Sample("oracle_connections", labels, connections);
      out->Sample("oracle_active_users", labels, active);
      return true;
    }
    case kTablespaces:
      for (size_t row = 0; row < answer.RowCount(); ++row) {
        const Exposition::Labels tablespace = {
            {"data_source", source}, {"tablespace", TextAt(answer, row, "TABLESPACE_NAME")}};
        const std::pair<const char*, const char*> figures[] = {
            {"oracle_tablespace_size_bytes", "TOTAL_SPACE"},
            {"oracle_tablespace_used_bytes", "USED_SPACE"},
            {"oracle_tablespace_free_bytes", "FREE_SPACE"},
            {"oracle_tablespace_free_percent", "FREE_PCT"}};
        for (const auto& [family, field] : figures) {
          double number;
          if (!NumberAt(answer, row, field, &number)) continue;
          const bool percent = std::string(field) == "FREE_PCT";
          out->Sample(family, tablespace, percent ? number : number * kBytesPerMegabyte);
        }
      }
      return FieldIndex(answer, "TABLESPACE_NAME") >= 0;
    case kBufferHit:
      return single("oracle_buffer_cache_hit_percent", "BUFFER_HITS");
    case kDictionaryHit:
      return single("oracle_dictionary_cache_hit_percent", "DDHITS");
    case kLibraryHit:
      return single("oracle_library_cache_hit_percent", "LIBHITS");
    case kLocks:
      for (size_t row = 0; row < answer.RowCount(); ++row) {
        double count;
        if (!NumberAt(answer, row, "COUNT", &count)) continue;
        out->Sample("oracle_locks", {{"data_source", source}, {"type", TextAt(answer, row, "TYPE")}},
                    count);
      }
      return FieldIndex(answer, "TYPE") >= 0;
    case kCpu:
      return single("oracle_cpu_busy_percent", "CPURATIO");
    case kDeadlock: {
      if (FieldIndex(answer, "sid") < 0) return false;
      std::set<std::string> sessions;
      for (size_t row = 0; row < answer.RowCount(); ++row) {
        sessions.insert(TextAt(answer, row, "sid"));
      }
      out->Sample("oracle_deadlocked_sessions", labels, static_cast<double>(sessions.size()));
      return true;
    }
  }
  return false;
}

void AddCallStats(const CallStats& stats, Exposition* out) {
  for (const auto& [id, function] : stats.Snapshot()) {
    const std::string number = std::to_string(id);
    const Exposition::Labels labels = {{"function", number}, {"caption", function.caption}};
    out->Sample("agenthost_calls_total", labels, static_cast<double>(function.calls));
    out->Sample("agenthost_call_failures_total", labels, static_cast<double>(function.failed));
    out->Sample("agenthost_call_accounting_faults_total", labels,
                static_cast<double>(function.accounting_faults));
    uint64_t cumulative = 0;
    for (size_t i = 0; i < CallStats::kBuckets.size(); ++i) {
      cumulative += function.buckets[i];
      char bound[32];
      std::snprintf(bound, sizeof bound, "%g", CallStats::kBuckets[i]);
      out->Sample("agenthost_call_duration_seconds", "agenthost_call_duration_seconds_bucket",
                  {{"function", number}, {"le", bound}}, static_cast<double>(cumulative));
    }
    out->Sample("agenthost_call_duration_seconds", "agenthost_call_duration_seconds_bucket",
                {{"function", number}, {"le", "+Inf"}}, static_cast<double>(function.calls));
    out->Sample("agenthost_call_duration_seconds", "agenthost_call_duration_seconds_sum",
                {{"function", number}}, function.seconds);
    out->Sample("agenthost_call_duration_seconds", "agenthost_call_duration_seconds_count",
                {{"function", number}}, static_cast<double>(function.calls));
  }
}

}  // namespace

std::string ScrapeMetrics(ServeHost* host) {
  struct Pending {
    std::string source;
    int32_t function;
    std::future<CallOutcome> outcome;
  };
  std::vector<Pending> pending;
  for (const auto& [source, lab] : host->config().data_sources()) {
    std::string gbk;
    if (!Utf8ToGbk(source, &gbk)) gbk = source;  // a name GBK lacks is passed as it is
    RecordSet request;
    std::string error;
    BuildRequest({{"data_source", Value::Text(gbk)}}, &request, &error);
    for (int32_t id : kScraped) {
      const AgentFunctionEntry* function = host->plugin().Find(id);
      if (function == nullptr) continue;
      pending.push_back({source, id, std::async(std::launch::async, [host, function, request] {
                           return host->Call(*function, request);
                         })});
    }
  }
  Exposition out;
  DeclareFamilies(&out);
  for (Pending& call : pending) {
    const CallOutcome outcome = call.outcome.get();
    const Dataset* answer = Answer(outcome);
    const bool figures = answer != nullptr && AddFigures(call.function, call.source, *answer, &out);
    out.Sample("oracle_scrape_success",
               {{"data_source", call.source}, {"function", std::to_string(call.function)}},
               figures ? 1 : 0);
  }
  AddCallStats(host->stats(), &out);
  return out.Text();
}

}  // namespace agenthost
