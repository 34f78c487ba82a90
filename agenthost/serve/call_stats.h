#ifndef AGENTHOST_SERVE_CALL_STATS_H_
#define AGENTHOST_SERVE_CALL_STATS_H_

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace agenthost {

// Counts and durations of the server's calls per function. Safe to use from
// any thread.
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

  void Record(int32_t function_id, const std::string& caption, int32_t result, bool balanced,
              double seconds);
  std::map<int32_t, Function> Snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::map<int32_t, Function> functions_;
};

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_CALL_STATS_H_
