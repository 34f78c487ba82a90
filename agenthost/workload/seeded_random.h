#ifndef AGENTHOST_WORKLOAD_SEEDED_RANDOM_H_
#define AGENTHOST_WORKLOAD_SEEDED_RANDOM_H_

#include <cstdint>

namespace agenthost {

// A generator whose numbers depend on the seed alone, on every platform and
// standard library (SplitMix64), so that a seed replays the same run.
class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // A whole number from low to high, both included.
  int64_t Between(int64_t low, int64_t high) {
    return low + static_cast<int64_t>(Next() % static_cast<uint64_t>(high - low + 1));
  }
  // A number in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
  bool Chance(double probability) { return Unit() < probability; }

 private:
  uint64_t state_;
};

}  // namespace agenthost

#endif  // AGENTHOST_WORKLOAD_SEEDED_RANDOM_H_
