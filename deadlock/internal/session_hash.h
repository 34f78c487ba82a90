#ifndef DOVIN_DEADLOCK_INTERNAL_SESSION_HASH_H_
#define DOVIN_DEADLOCK_INTERNAL_SESSION_HASH_H_

#include <cstdint>

namespace dovin::deadlock_internal {

// Spreads consecutive ids over the whole table and all 64 bits of a key.
inline uint64_t Mix(int32_t session) {
  uint64_t x = static_cast<uint32_t>(session) * 0x9E3779B97F4A7C15ull;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  return x ^ (x >> 29);
}

}  // namespace dovin::deadlock_internal

#endif  // DOVIN_DEADLOCK_INTERNAL_SESSION_HASH_H_
