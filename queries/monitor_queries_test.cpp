/*
 * Pins the catalogue's SQL texts by their length, fragments and position in memory, and the rule
 * that turns a version into a variant. The checks over the whole catalogue walk the enum by number
 * up to kMonitorQueryCount - 1 in both variants, so a new entry joins them without an edit here.
 * The pinned sizes, fragments and numbers are written out by hand and must follow a deliberate
 * change to the table.
 */
#include "queries/monitor_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>

namespace dovin {
namespace {

// Both edges of the legacy range are tried: 1 and 9 give variant 1, their neighbours 0 and 10 give
// 0. A negative version must not count by its absolute value, hence -9, and INT32_MIN has no
// positive counterpart in 32 bits.
TEST(MonitorQueryVariant, LegacyOnlyForReleasesOneToNine) {
  struct Case {
    int32_t version;
    int variant;
  } cases[] = {{0, 0},  {1, 1},  {5, 1},  {9, 1},         {10, 0},
               {19, 0}, {-1, 0}, {-9, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
  for (const Case& c : cases) EXPECT_EQ(MonitorQueryVariant(c.version), c.variant) << c.version;
}

// The sizes expose a lost or added character, including the doubled spaces and tabs that belong to
// the text; a deliberate edit has to update 2180 or 839.
TEST(MonitorQueryText, TablespaceTextsHaveTheirExactShape) {
  const std::string modern = MonitorQueryText(CatalogEntry::kTablespaces, 0);
  EXPECT_EQ(modern.size(), 2180u);
  EXPECT_EQ(std::count(modern.begin(), modern.end(), '\t'), 4);
  EXPECT_NE(modern.find("group by  tablespace_name) f"), std::string::npos);
  EXPECT_NE(modern.find("AND NOT\t(d.extent_management"), std::string::npos);

  const std::string legacy = MonitorQueryText(CatalogEntry::kTablespaces, 1);
  EXPECT_EQ(legacy.size(), 839u);
  EXPECT_EQ(std::count(legacy.begin(), legacy.end(), '\t'), 0);
}

TEST(MonitorQueryText, OnlyFourEntriesDifferBetweenVariants) {
  // Enum numbers: 1 kTablespaces, 2 kDataFiles, 12 kLockedObjects, 13 kCpuRatio. The comparison
  // works both ways: a shared text fails when its two copies drift apart, a listed one when they
  // become equal.
  const std::set<int> differing = {1, 2, 12, 13};
  for (int entry = 0; entry < kMonitorQueryCount; ++entry) {
    const bool same = std::strcmp(MonitorQueryText(static_cast<CatalogEntry>(entry), 0),
                                  MonitorQueryText(static_cast<CatalogEntry>(entry), 1)) == 0;
    EXPECT_EQ(same, differing.count(entry) == 0) << "entry " << entry;
  }
}

// Each entry reads what its function reports; a misplaced entry shows here.
TEST(MonitorQueryText, EachEntryReadsItsOwnViews) {
  struct Case {
    CatalogEntry entry;
    int variant;
    const char* fragment;
  } cases[] = {
      {CatalogEntry::kConnectionCounts, 0, "as active_user from v$session where"},
      {CatalogEntry::kTablespaces, 0, "FROM dba_undo_extents"},
      {CatalogEntry::kTablespaces, 1, "from v$filestat a, dba_data_files b"},
      {CatalogEntry::kDataFiles, 0, "file_name, online_status,phywrts"},
      {CatalogEntry::kDataFiles, 1, "'-' as online_status,phywrts"},
      {CatalogEntry::kDatabase, 0, "guard_status from v$database"},
      {CatalogEntry::kBufferHit, 0, "as buffer_hits from v$sysstat a"},
      {CatalogEntry::kDictionaryHit, 0, "as ddHits from v$rowcache"},
      {CatalogEntry::kLibraryHit, 0, "as libHits from v$librarycache"},
      {CatalogEntry::kSga, 0, "from v$sga"},
      {CatalogEntry::kRollbackSegment, 0, "a.segment_name='SYSTEM'"},
      {CatalogEntry::kSessions, 0, "v$sess_io d where"},
      {CatalogEntry::kLockDetail, 0, "block, l.type, l.ctime from v$lock l"},
      {CatalogEntry::kLockCounts, 0, "count(type) count from v$lock group by type"},
      {CatalogEntry::kLockedObjects, 0, "NVL(ss.SQL_ID,' ') sqlid"},
      {CatalogEntry::kCpuRatio, 0, "as cpuRatio from v$osstat a, v$osstat b"},
      {CatalogEntry::kCpuRatio, 1, "from v$sysstat a, v$sysstat b, v$sysstat c"},
      {CatalogEntry::kInstance, 0, "BLOCKED from v$instance"},
      {CatalogEntry::kWaiters, 0, "from dba_waiters where waiting_session != holding_session"},
      {CatalogEntry::kTopSharableMemory, 0,
       "WHERE sharable_mem > 1048576 ORDER BY sharable_mem DESC"},
      {CatalogEntry::kTopDiskReads, 0, "WHERE disk_reads > 1000 ORDER BY disk_reads DESC"},
      {CatalogEntry::kTopBufferGets, 0, "WHERE buffer_gets > 10000 ORDER BY buffer_gets DESC"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(std::strstr(MonitorQueryText(c.entry, c.variant), c.fragment), nullptr)
        << "entry " << static_cast<int>(c.entry) << " variant " << c.variant;
  }
  // The legacy text is checked by absence: variant 0 reads ss.SQL_ID, variant 1 must not mention
  // that column.
  EXPECT_EQ(std::strstr(MonitorQueryText(CatalogEntry::kLockedObjects, 1), "SQL_ID"), nullptr);
  // Pins the numbering itself: an entry inserted before kWaiters would shift it and the three top
  // SQL entries at 16 to 18.
  EXPECT_EQ(static_cast<int>(CatalogEntry::kWaiters), 15);
}

TEST(MonitorQueryText, TextsAreSingleStatementsSentAsTheyStand) {
  for (int entry = 0; entry < kMonitorQueryCount; ++entry) {
    for (int variant = 0; variant < 2; ++variant) {
      const std::string text = MonitorQueryText(static_cast<CatalogEntry>(entry), variant);
      SCOPED_TRACE("entry " + std::to_string(entry) + " variant " + std::to_string(variant));
      // ASSERT rather than EXPECT, because back() on an empty string is undefined.
      ASSERT_FALSE(text.empty());
      EXPECT_NE(text.back(), ';');
      EXPECT_NE(text.back(), ' ');
      EXPECT_EQ(text.find_first_of("\";%\n"), std::string::npos);
      EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    }
  }
}

TEST(MonitorQueryText, TextsLieInZeroPaddedSlotsOf4096Bytes) {
  constexpr size_t kSlot = 4096;
  const char* table = MonitorQueryText(CatalogEntry::kConnectionCounts, 0);
  for (int entry = 0; entry < kMonitorQueryCount; ++entry) {
    for (int variant = 0; variant < 2; ++variant) {
      const char* text = MonitorQueryText(static_cast<CatalogEntry>(entry), variant);
      // The two variants of an entry are neighbours: entry 12 in variant 1 is slot 2 * 12 + 1 =
      // 25, which starts 102400 bytes into the table.
      ASSERT_EQ(static_cast<size_t>(text - table), (2 * entry + variant) * kSlot);
      const size_t length = std::strlen(text);
      // Strictly less leaves room for the terminator, and stopping here keeps the padding scan
      // within the slot.
      ASSERT_LT(length, kSlot);
      EXPECT_TRUE(std::all_of(text + length, text + kSlot, [](char c) { return c == '\0'; }))
          << "entry " << entry << " variant " << variant;
    }
  }
}

}  // namespace
}  // namespace dovin
