/*
 * Holds the Oracle statements of the monitoring catalogue and looks one up by entry and variant.
 * kSources lists two texts for each entry, and the assertions check its length and order while
 * compiling. BuildSlots then copies the texts into kSlots, the constant table that
 * MonitorQueryText indexes. Callers turn a request's version into a variant with
 * MonitorQueryVariant first and pass that on. The returned pointers stay valid for the life of the
 * program.
 */
#include "queries/monitor_queries.h"

#include <cstddef>

namespace dovin {
namespace {

// Variant 0 serves release 10 and later; a "Legacy" text serves releases 1
// to 9 where the newer views or columns are missing.

constexpr char kConnectionCounts[] =
    "select count(username) as connect_num,count(distinct username) as active_user from "
    "v$session where username is not null";

// Three selects cover disjoint kinds of tablespace: undo, locally managed temporary, and the rest.
// Their columns must keep the same order, since the names come from the first select alone, and
// ORDER BY 1 sorts the union by tablespace name. The outer joins keep a tablespace that has no
// files or no usage rows, with NVL turning its sizes into 0. With 100 MB in all and 25 free,
// free_pct is (1-75/100)*100 = 25. Adjacent literals join without a gap, so each needs its own
// space or tab between words.
constexpr char kTablespaces[] =
    "SELECT d.tablespace_name,NVL(a.bytes/1024/1024,0) as "
    "total_space,ROUND(NVL(a.bytes-NVL(f.bytes,0),0)/1024/1024,2) as "
    "used_space,ROUND(NVL((1-(NVL(a.bytes,0)-NVL(f.bytes,0))/a.bytes)*100,0),2) as "
    "free_pct,ROUND(NVL(f.bytes,0)/1024/1024,2) as free_space,d.status as "
    "online_status,a.count,d.contents,d.extent_management,d.segment_space_management FROM "
    "sys.dba_tablespaces d,(select tablespace_name,sum(bytes) bytes,count(file_id) count "
    "from dba_data_files group by tablespace_name) a,(select tablespace_name, sum(bytes) "
    "bytes from dba_free_space group by  tablespace_name) f WHERE d.tablespace_name = "
    "a.tablespace_name(+) AND d.tablespace_name = f.tablespace_name(+) AND NOT d.contents "
    "LIKE 'UNDO' AND NOT"
    "\t"
    "(d.extent_management like 'LOCAL' AND d.contents like 'TEMPORARY') UNION ALL SELECT "
    "d.tablespace_name,NVL(a.bytes / 1024 / 1024, 0),ROUND(NVL(t.bytes, 0) / 1024 / 1024, "
    "2),ROUND(NVL((1-NVL(t.bytes, 0) / a.bytes) * 100, 0),2),ROUND(NVL(a.bytes, 0) / 1024 "
    "/ 1024 - NVL(t.bytes, 0) / 1024 / 1024,2), "
    "d.status,a.count,d.contents,d.extent_management,d.segment_space_management FROM "
    "sys.dba_tablespaces d,(select tablespace_name, sum(bytes) bytes, count(file_id) count "
    "from dba_temp_files group by tablespace_name) a,(select ss.tablespace_name, "
    "sum((ss.used_blocks * 8192)) bytes from gv$sort_segment ss group by "
    "ss.tablespace_name) t"
    "\t"
    "WHERE d.tablespace_name = a.tablespace_name(+) AND d.tablespace_name = "
    "t.tablespace_name(+) AND d.extent_management like 'LOCAL' AND d.contents like "
    "'TEMPORARY' UNION ALL SELECT d.tablespace_name,NVL(a.bytes / 1024 / 1024, "
    "0),ROUND(NVL(u.bytes, 0) / 1024 / 1024,2),ROUND(NVL((1-NVL(u.bytes, 0) / "
    "a.bytes)*100, 0),2),ROUND(NVL(a.bytes - NVL(u.bytes, 0), 0) / 1024 / "
    "1024,2),d.status,a.count,d.contents,d.extent_management,d.segment_space_management "
    "FROM sys.dba_tablespaces d,(SELECT tablespace_name, SUM(bytes) bytes, COUNT(file_id) "
    "count FROM dba_data_files GROUP BY tablespace_name) a,(SELECT tablespace_name, "
    "SUM(bytes) bytes FROM dba_undo_extents WHERE status IN ('ACTIVE', 'UNEXPIRED')"
    "\t"
    "GROUP BY tablespace_name) u"
    "\t"
    "WHERE d.tablespace_name = a.tablespace_name(+) AND d.tablespace_name = "
    "u.tablespace_name(+) AND d.contents LIKE 'UNDO' ORDER BY 1";

// Returns other columns than kTablespaces, I/O counters among them, so a reader must know which
// variant it asked for. The case expression avoids a division by zero when total_space is 0;
// otherwise 200 MB with 50 free gives 25. The '-' fills the place of a status.
constexpr char kTablespacesLegacy[] =
    "select c.tablespace_name, '-' as online_status, c.phywrts, c.phyrds, c.writetim, "
    "c.readtim, c.avgiotim, c.total_space, (c.total_space-d.free_space) as used_space, "
    "d.free_space, (c.total_blocks-d.free_blocks) as used_blocks , d.free_blocks, "
    "case(c.total_space) when 0 then 0 else round(100*(d.free_space/c.total_space),2) end "
    "as free_pct from (select sum(a.phywrts) phywrts, sum(a.phyrds) phyrds, "
    "sum(a.writetim) writetim, sum(a.readtim) readtim, sum(a.avgiotim) avgiotim, "
    "round(sum(b.bytes)/1024/1024,2) as total_space, sum(b.blocks) total_blocks, "
    "b.tablespace_name from v$filestat a, dba_data_files b where a.file#=b.file_id group "
    "by b.tablespace_name) c,(select round(sum(bytes)/1024/1024,2) as free_space, "
    "sum(blocks) free_blocks, tablespace_name from dba_free_space group by "
    "tablespace_name) d where c.tablespace_name=d.tablespace_name";

constexpr char kDataFiles[] =
    "select tablespace_name, file_name, online_status,phywrts, phyrds, writetim, readtim, "
    "avgiotim from v$filestat,dba_data_files where file#=relative_fno";

// Keeps the eight columns of kDataFiles in the same order, with a literal '-' in the place of
// online_status.
constexpr char kDataFilesLegacy[] =
    "select tablespace_name, file_name, '-' as online_status,phywrts, phyrds, writetim, "
    "readtim, avgiotim from v$filestat,dba_data_files where file#=relative_fno";

// to_char fixes the date's format here, so the text does not depend on the session's own date
// settings.
constexpr char kDatabase[] =
    "select name,to_char(created, 'YYYY-MM-DD HH24:MI:SS') as "
    "created,log_mode,controlfile_type,open_mode,protection_mode,protection_level,database_"
    "role,switchover_status,guard_status from v$database";

// Each counter is a row of v$sysstat, so the view is joined once for each of the three. With 200
// block gets, 800 consistent gets and 50 physical reads the result is 100*(1-50/1000) = 95.
constexpr char kBufferHit[] =
    "select round(100*(1-c.value/(a.value+b.value)),2) as buffer_hits from v$sysstat "
    "a,v$sysstat b,v$sysstat c where a.name='db block gets' and b.name='consistent gets' "
    "and c.name='physical reads'";

// Sums over all dictionary caches before dividing, so a busy cache weighs more than an idle one.
// With 1000 gets and 50 for the three deductions together the result is 95.
constexpr char kDictionaryHit[] =
    "select round(100*(sum(gets-getmisses-usage-fixed)/sum(gets)),2) as ddHits from "
    "v$rowcache";

// The share of pins that needed no reload: 1000 pins with 10 reloads give 99.
constexpr char kLibraryHit[] =
    "select round(100*(sum(pins-reloads)/sum(pins)),2) as libHits from v$librarycache";

// Sums the named pools, lists the areas outside any pool by their own name and adds a 'total size'
// row. Adding up all the rows would therefore count the memory twice.
constexpr char kSga[] =
    "select pool as name, round(sum(bytes)/1024/1024,2) bytes from v$sgastat where pool is "
    "not null group by pool union select name, round(bytes/1024/1024,2) from v$sgastat "
    "where pool is null union select 'total size',round(sum(value)/1024/1024,2) from v$sga";

// Limited to the SYSTEM segment. v$rollname ties the segment's name to the number under which
// v$rollstat keeps its figures. Zero gets count as a ratio of 100, which also avoids the division;
// 500 gets with 5 waits give 99.
constexpr char kRollbackSegment[] =
    "select a.tablespace_name, a.segment_name, a.status, nvl(a.pct_increase,0) "
    "pct_increase, a.min_extents, a.max_extents, round(a.initial_extent/1024/1024,2) as "
    "initial_extent, nvl(a.next_extent,0) next_extent, round(b.rssize/1024/1024,2) as "
    "cur_size,b.wraps,b.shrinks,b.extents,round(b.hwmsize/1024/1024,2) as "
    "hwmsize,case(b.gets) when 0 then 100 else round((b.gets-b.waits)/b.gets*100,2) end as "
    "hits_ratio from dba_rollback_segs a, v$rollstat b, v$rollname c where "
    "a.segment_name=c.name and b.usn=c.usn and a.segment_name='SYSTEM'";

// The condition on statistic# picks one v$sesstat row for each session; without it a session would
// be repeated for every statistic. A missing user or program name shows as '-'.
constexpr char kSessions[] =
    "select a.sid,a.status,a.machine,nvl(a.username,'-') username, nvl(a.osuser, '-') as "
    "osuser, nvl(a.program, '-') as program, a.state, a.event, b.spid, "
    "round(b.pga_used_mem/1024,2) used_memory,c.value "
    "cpu_used,d.physical_reads,d.consistent_gets logical_reads, to_char(a.logon_time, "
    "'YYYY-MM-DD HH24:MI:SS') as logon_time from v$session a,v$process b,v$sesstat "
    "c,v$sess_io d where a.paddr=b.addr and a.sid=c.sid and a.sid=d.sid and c.sid=d.sid "
    "and c.statistic#=12";

// Turns the lock mode's number into its short name, 3 into 'SX' for example. For block, any value
// other than 0 and 1 falls to the default, 'Global'.
constexpr char kLockDetail[] =
    "select /*+ rule */ "
    "decode(l.lmode,1,'null',2,'SS',3,'SX',4,'S',5,'SSX',6,'X',0,'none') lmode, l.sid, "
    "l.id1, l.id2, l.request, decode(l.block,0,'Not Blocking',1,'Blocking','Global') "
    "block, l.type, l.ctime from v$lock l";

constexpr char kLockCounts[] =
    "select /*+ rule */ type, count(type) count from v$lock group by type";

// v$lock is joined by session alone, so each object that a session has locked is paired with each
// of its locks: two objects and three locks give up to six rows. DISTINCT folds the pairs that
// come out equal.
constexpr char kLockedObjects[] =
    "select distinct NVL(lo.xidusn,0) xidusn,NVL(lo.xidslot,0) xidslot,NVL(lo.xidsqn,0) "
    "xidsqn,NVL(lo.object_id,0) object_id,NVL(lo.session_id,0) "
    "session_id,NVL(lo.oracle_username,' ') oracle_username,NVL(lo.os_user_name,' ') "
    "os_user_name,NVL(lo.process,' ') "
    "process,decode(NVL(lo.locked_mode,1),1,'null',2,'SS',3,'SX',4,'S',5,'SSX',6,'X',0,'non"
    "e') locked_mode,NVL(do.object_type,' ') object_type,NVL(do.object_name,' ') "
    "object_name,l.CTIME wait_time,NVL(sw.event,' ') event, NVL(ss.SQL_ID,' ') sqlid, "
    "l.TYPE locktype from dba_objects do, v$session_wait sw, v$locked_object lo, v$lock l, "
    "v$session ss where lo.session_id = sw.sid and ss.sid = sw.sid and lo.session_id = "
    "l.sid and do.object_id = lo.object_id";

// Leaves out sqlid, so locktype is column 14 here but column 15 in kLockedObjects. Reading it by
// position would break between the variants.
constexpr char kLockedObjectsLegacy[] =
    "select distinct NVL(lo.xidusn,0) xidusn,NVL(lo.xidslot,0) xidslot,NVL(lo.xidsqn,0) "
    "xidsqn,NVL(lo.object_id,0) object_id,NVL(lo.session_id,0) "
    "session_id,NVL(lo.oracle_username,' ') oracle_username,NVL(lo.os_user_name,' ') "
    "os_user_name,NVL(lo.process,' ') "
    "process,decode(NVL(lo.locked_mode,1),1,'null',2,'SS',3,'SX',4,'S',5,'SSX',6,'X',0,'non"
    "e') locked_mode,NVL(do.object_type,' ') object_type,NVL(do.object_name,' ') "
    "object_name,l.CTIME wait_time,NVL(sw.event,' ') event, l.TYPE locktype from "
    "dba_objects do, v$session_wait sw, v$locked_object lo, v$lock l, v$session ss where "
    "lo.session_id = sw.sid and ss.sid = sw.sid and lo.session_id = l.sid and do.object_id "
    "= lo.object_id";

// Busy time as a percentage of busy and idle together: 300 and 900 ticks give 25.
constexpr char kCpuRatio[] =
    "select a.value*100/(a.value+b.value) as cpuRatio from v$osstat a, v$osstat b where "
    "a.STAT_NAME='BUSY_TICKS' and b.STAT_NAME='IDLE_TICKS'";

constexpr char kCpuRatioLegacy[] =
    "select a.value/b.value+c.value from v$sysstat a, v$sysstat b, v$sysstat c where "
    "lower(a.name)='cpu used by this session' and lower(b.name)='os user level cpu time' "
    "and lower(c.name)='os system call cpu time'";

constexpr char kInstance[] =
    "select "
    "INSTANCE_NUMBER,INSTANCE_NAME,HOST_NAME,VERSION,to_char(startup_time,'YYYY-MM-DD "
    "HH24:MI:SS') as "
    "STARTUP_TIME,STATUS,PARALLEL,THREAD#,ARCHIVER,LOGINS,SHUTDOWN_PENDING,DATABASE_STATUS,"
    "INSTANCE_ROLE,ACTIVE_STATE,BLOCKED from v$instance";

// Drops the rows in which a session is listed as its own holder.
constexpr char kWaiters[] =
    "select waiting_session, holding_session from dba_waiters where waiting_session != "
    "holding_session";

// The sort has to be in the inner select: Oracle numbers rows before it applies ORDER BY at the
// same level, so a rownum limit placed there would take ten arbitrary rows. The threshold of
// 1048576 bytes is 1 MB.
constexpr char kTopSharableMemory[] =
    "SELECT * FROM (SELECT sql_text,sharable_mem, executions, module,sql_id FROM V$SQLAREA "
    "WHERE sharable_mem > 1048576 ORDER BY sharable_mem DESC) WHERE rownum <= 10";

constexpr char kTopDiskReads[] =
    "SELECT * FROM (SELECT sql_text,disk_reads, executions,module,sql_id FROM V$SQLAREA "
    "WHERE disk_reads > 1000 ORDER BY disk_reads DESC) WHERE rownum <= 10";

// Fewer than ten rows, or none, come back when few statements exceed the threshold.
constexpr char kTopBufferGets[] =
    "SELECT * FROM (SELECT sql_text,buffer_gets, executions,module,sql_id FROM V$SQLAREA "
    "WHERE buffer_gets > 10000 ORDER BY buffer_gets DESC) WHERE rownum <= 10";

// text is indexed by the variant, so the legacy text must stand second.
struct MonitorQuery {
  CatalogEntry entry;
  const char* text[2];
};

// The order must follow CatalogEntry, whose values serve as indexes. An entry that needs no legacy
// text names the same one twice, which spares the lookup a special case.
constexpr MonitorQuery kSources[] = {
    {CatalogEntry::kConnectionCounts, {kConnectionCounts, kConnectionCounts}},
    {CatalogEntry::kTablespaces, {kTablespaces, kTablespacesLegacy}},
    {CatalogEntry::kDataFiles, {kDataFiles, kDataFilesLegacy}},
    {CatalogEntry::kDatabase, {kDatabase, kDatabase}},
    {CatalogEntry::kBufferHit, {kBufferHit, kBufferHit}},
    {CatalogEntry::kDictionaryHit, {kDictionaryHit, kDictionaryHit}},
    {CatalogEntry::kLibraryHit, {kLibraryHit, kLibraryHit}},
    {CatalogEntry::kSga, {kSga, kSga}},
    {CatalogEntry::kRollbackSegment, {kRollbackSegment, kRollbackSegment}},
    {CatalogEntry::kSessions, {kSessions, kSessions}},
    {CatalogEntry::kLockDetail, {kLockDetail, kLockDetail}},
    {CatalogEntry::kLockCounts, {kLockCounts, kLockCounts}},
    {CatalogEntry::kLockedObjects, {kLockedObjects, kLockedObjectsLegacy}},
    {CatalogEntry::kCpuRatio, {kCpuRatio, kCpuRatioLegacy}},
    {CatalogEntry::kInstance, {kInstance, kInstance}},
    {CatalogEntry::kWaiters, {kWaiters, kWaiters}},
    {CatalogEntry::kTopSharableMemory, {kTopSharableMemory, kTopSharableMemory}},
    {CatalogEntry::kTopDiskReads, {kTopDiskReads, kTopDiskReads}},
    {CatalogEntry::kTopBufferGets, {kTopBufferGets, kTopBufferGets}},
};

// With two neighbouring rows swapped, say 3 and 4, kSources[3] would hold entry 4 and the build
// would stop, instead of one query answering for the other.
constexpr bool EachEntryInItsPlace() {
  for (int i = 0; i < kMonitorQueryCount; ++i) {
    if (static_cast<int>(kSources[i].entry) != i) return false;
  }
  return true;
}

// Also catches a surplus row, which the loop above would not reach.
static_assert(sizeof(kSources) / sizeof(kSources[0]) == kMonitorQueryCount,
              "one source for each catalogue entry");
static_assert(EachEntryInItsPlace(), "the sources stand in the order of CatalogEntry");

// Limits a text to 4095 characters, which leaves a byte for its NUL.
constexpr size_t kSlotSize = 4096;

// Every text sits NUL-padded in a fixed slot: entry e, variant v at byte
// (2e + v) * kSlotSize.
struct SlotTable {
  // Entry 13 in variant 1 starts at byte (26 + 1) * 4096 = 110592.
  char slot[kMonitorQueryCount][2][kSlotSize];
};

constexpr SlotTable BuildSlots() {
  // Zeroes the whole table, so the loops copy characters alone and the bytes left over end each
  // text.
  SlotTable table{};
  for (int entry = 0; entry < kMonitorQueryCount; ++entry) {
    for (int variant = 0; variant < 2; ++variant) {
      const char* text = kSources[entry].text[variant];
      // A write past the end of a slot is not allowed in a constant expression, so an overlong
      // text fails to compile instead of running into the next slot.
      for (size_t i = 0; text[i] != '\0'; ++i) table.slot[entry][variant][i] = text[i];
    }
  }
  return table;
}

// Computed by the compiler, so a lookup works even while other static objects are still being
// initialised.
constexpr SlotTable kSlots = BuildSlots();

}  // namespace

int MonitorQueryVariant(int32_t version) {
  // As an unsigned number -1 becomes 4294967295, so negative versions land above 9 and get variant
  // 0.
  const uint32_t release = static_cast<uint32_t>(version);
  return (release >= 1 && release <= 9) ? 1 : 0;
}

// Does no range check: entry must be a real CatalogEntry value and variant 0 or 1, as
// MonitorQueryVariant returns.
const char* MonitorQueryText(CatalogEntry entry, int variant) {
  return kSlots.slot[static_cast<int>(entry)][variant];
}

}  // namespace dovin
