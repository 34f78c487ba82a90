#ifndef DOVIN_QUERIES_MONITOR_QUERIES_H_
#define DOVIN_QUERIES_MONITOR_QUERIES_H_

#include <cstdint>

namespace dovin {

// The catalogue's entries, in the order of its table.
enum class CatalogEntry : int {
  kConnectionCounts,
  kTablespaces,
  kDataFiles,
  kDatabase,
  kBufferHit,
  kDictionaryHit,
  kLibraryHit,
  kSga,
  kRollbackSegment,
  kSessions,
  kLockDetail,
  kLockCounts,
  kLockedObjects,
  kCpuRatio,
  kInstance,
  kWaiters,
  kTopSharableMemory,
  kTopDiskReads,
  kTopBufferGets,
};

inline constexpr int kMonitorQueryCount = static_cast<int>(CatalogEntry::kTopBufferGets) + 1;

// 1 (the legacy variant) for releases 1 to 9, 0 for every other version.
int MonitorQueryVariant(int32_t version);

// The SQL of a catalogue entry in variant 0 or 1, sent as it stands.
const char* MonitorQueryText(CatalogEntry entry, int variant);

}  // namespace dovin

#endif  // DOVIN_QUERIES_MONITOR_QUERIES_H_
