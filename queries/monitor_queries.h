#ifndef DOVIN_QUERIES_MONITOR_QUERIES_H_
#define DOVIN_QUERIES_MONITOR_QUERIES_H_

#include <cstdint>

namespace dovin {

inline constexpr int kMonitorQueryCount = 19;
inline constexpr int kWaitersQuery = 15;

// 1 (the legacy variant) for releases 1 to 9, 0 for every other version.
int MonitorQueryVariant(int32_t version);

// The SQL of catalogue entry (0 to 18) and variant (0 or 1), sent as it
// stands.
const char* MonitorQueryText(int entry, int variant);

}  // namespace dovin

#endif  // DOVIN_QUERIES_MONITOR_QUERIES_H_
