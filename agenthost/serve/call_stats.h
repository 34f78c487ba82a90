#ifndef AGENTHOST_SERVE_CALL_STATS_H_
#define AGENTHOST_SERVE_CALL_STATS_H_

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace agenthost {

// Who asked for a call: a client of the server, or its own collection of
// the metrics' figures.
enum class CallOrigin { kClient, kCollector };

// The label value of an origin: "client" or "collector".
const char* OriginLabel(CallOrigin origin);

// Counts and durations of the server's calls per function and origin. Safe
// to use from any thread.
class CallStats {
 public:
  // Upper bounds, in seconds, of the duration histogram's buckets.
  static constexpr std::array<double, 9> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025,
                                                     0.05,  0.1,    0.5,   2.5};

  struct Function {
    std::string caption;  // UTF-8
    uint64_t calls = 0;
    uint64_t failed = 0;           // a result other than 0
    uint64_t accounting_faults = 0;  // host objects not given back as due
    double seconds = 0;
    std::array<uint64_t, kBuckets.size()> buckets{};  // not cumulative
  };
  using Key = std::pair<int32_t, CallOrigin>;

  void Record(int32_t function_id, CallOrigin origin, const std::string& caption, int32_t result,
              bool balanced, double seconds);
  std::map<Key, Function> Snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::map<Key, Function> functions_;
};

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_CALL_STATS_H_
