/*
 * Sends the Oracle statements of the plug-in to a fresh lab and checks the column names, rows and
 * types that come back. CatalogueQueries holds the fixed texts with the columns each must give,
 * and QueryOf finds one of them by its caller; the session statements are formats that Format
 * fills with a session id. One test runs the whole catalogue, and the others look closer at single
 * statements, with expected values that come from the data each new lab is seeded with. A change
 * to that data therefore means a change to the numbers here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "agenthost/lab/lab_test_support.h"

// The statements as the plug-in sends them, written out here once more so
// that the lab's translation is checked against the text itself.

namespace agenthost {
namespace {

// One statement and the result header it must produce. QueryOf looks entries up by the exact text
// of caller, so each caller has to be unique; of two equal ones only the first would be found.
struct LibraryQuery {
  const char* caller;  // the agent function, and the release the text is for
  std::string text;
  // In the order of the select list and in upper case, because the test compares the whole list
  // with the names the lab reports: "count(username) as connect_num" has to come back as
  // CONNECT_NUM.
  std::vector<std::string> columns;
};

// Built on the first call and kept until the program ends, so references into the list, such as
// those QueryOf returns, stay valid. The list must not become empty, since QueryOf falls back to
// its first entry.
const std::vector<LibraryQuery>& CatalogueQueries() {
  // Neighbouring literals join into one string, often in the middle of a word ("a.byt" and
  // "es-NVL"), so a blank lost or added at a seam changes the statement. In a UNION the first
  // SELECT names the columns: the later branches of 1004 current have no aliases in their outer
  // lists. An expression without an alias is named by its own text, hence A.VALUE/B.VALUE+C.VALUE
  // for 1015 legacy. Current and legacy forms can differ in columns, as 1014 does in SQLID, and so
  // keep separate lists.
  static const std::vector<LibraryQuery> queries = {
    {"1003",
      "select count(username) as connect_num,count(distinct username) as active_user "
      "from v$session where username is not null",
      {"CONNECT_NUM", "ACTIVE_USER"}},
    {"1004 current",
      "SELECT d.tablespace_name,NVL(a.bytes/1024/1024,0) as total_space,ROUND(NVL(a.byt"
      "es-NVL(f.bytes,0),0)/1024/1024,2) as used_space,ROUND(NVL((1-(NVL(a.bytes,"
      "0)-NVL(f.bytes,0))/a.bytes)*100,0),2) as free_pct,ROUND(NVL(f.bytes,"
      "0)/1024/1024,2) as free_space,d.status as online_status,a.count,d.contents,"
      "d.extent_management,d.segment_space_management FROM sys.dba_tablespaces "
      "d,(select tablespace_name,sum(bytes) bytes,count(file_id) count from "
      "dba_data_files group by tablespace_name) a,(select tablespace_name, "
      "sum(bytes) bytes from dba_free_space group by  tablespace_name) f WHERE "
      "d.tablespace_name = a.tablespace_name(+) AND d.tablespace_name = f.tablespace_na"
      "me(+) AND NOT d.contents LIKE 'UNDO' AND NOT\t(d.extent_management like "
      "'LOCAL' AND d.contents like 'TEMPORARY') UNION ALL SELECT d.tablespace_name,"
      "NVL(a.bytes / 1024 / 1024, 0),ROUND(NVL(t.bytes, 0) / 1024 / 1024, 2),"
      "ROUND(NVL((1-NVL(t.bytes, 0) / a.bytes) * 100, 0),2),ROUND(NVL(a.bytes,"
      " 0) / 1024 / 1024 - NVL(t.bytes, 0) / 1024 / 1024,2), d.status,a.count,"
      "d.contents,d.extent_management,d.segment_space_management FROM sys.dba_tablespac"
      "es d,(select tablespace_name, sum(bytes) bytes, count(file_id) count "
      "from dba_temp_files group by tablespace_name) a,(select ss.tablespace_name,"
      " sum((ss.used_blocks * 8192)) bytes from gv$sort_segment ss group by "
      "ss.tablespace_name) t\tWHERE d.tablespace_name = a.tablespace_name(+) "
      "AND d.tablespace_name = t.tablespace_name(+) AND d.extent_management "
      "like 'LOCAL' AND d.contents like 'TEMPORARY' UNION ALL SELECT d.tablespace_name,"
      "NVL(a.bytes / 1024 / 1024, 0),ROUND(NVL(u.bytes, 0) / 1024 / 1024,2),"
      "ROUND(NVL((1-NVL(u.bytes, 0) / a.bytes)*100, 0),2),ROUND(NVL(a.bytes "
      "- NVL(u.bytes, 0), 0) / 1024 / 1024,2),d.status,a.count,d.contents,d.extent_mana"
      "gement,d.segment_space_management FROM sys.dba_tablespaces d,(SELECT "
      "tablespace_name, SUM(bytes) bytes, COUNT(file_id) count FROM dba_data_files "
      "GROUP BY tablespace_name) a,(SELECT tablespace_name, SUM(bytes) bytes "
      "FROM dba_undo_extents WHERE status IN ('ACTIVE', 'UNEXPIRED')\tGROUP "
      "BY tablespace_name) u\tWHERE d.tablespace_name = a.tablespace_name(+) "
      "AND d.tablespace_name = u.tablespace_name(+) AND d.contents LIKE 'UNDO' "
      "ORDER BY 1",
      {"TABLESPACE_NAME", "TOTAL_SPACE", "USED_SPACE", "FREE_PCT", "FREE_SPACE",
       "ONLINE_STATUS", "COUNT", "CONTENTS", "EXTENT_MANAGEMENT", "SEGMENT_SPACE_MANAGEMENT"}},
    {"1004 legacy",
      "select c.tablespace_name, '-' as online_status, c.phywrts, c.phyrds,"
      " c.writetim, c.readtim, c.avgiotim, c.total_space, (c.total_space-d.free_space) "
      "as used_space, d.free_space, (c.total_blocks-d.free_blocks) as used_blocks "
      ", d.free_blocks, case(c.total_space) when 0 then 0 else round(100*(d.free_space/"
      "c.total_space),2) end as free_pct from (select sum(a.phywrts) phywrts,"
      " sum(a.phyrds) phyrds, sum(a.writetim) writetim, sum(a.readtim) readtim,"
      " sum(a.avgiotim) avgiotim, round(sum(b.bytes)/1024/1024,2) as total_space,"
      " sum(b.blocks) total_blocks, b.tablespace_name from v$filestat a, dba_data_files"
      " b where a.file#=b.file_id group by b.tablespace_name) c,(select round(sum(bytes"
      ")/1024/1024,2) as free_space, sum(blocks) free_blocks, tablespace_name "
      "from dba_free_space group by tablespace_name) d where c.tablespace_name=d.tables"
      "pace_name",
      {"TABLESPACE_NAME", "ONLINE_STATUS", "PHYWRTS", "PHYRDS", "WRITETIM", "READTIM",
       "AVGIOTIM", "TOTAL_SPACE", "USED_SPACE", "FREE_SPACE", "USED_BLOCKS", "FREE_BLOCKS",
       "FREE_PCT"}},
    {"1005 current",
      "select tablespace_name, file_name, online_status,phywrts, phyrds, writetim,"
      " readtim, avgiotim from v$filestat,dba_data_files where file#=relative_fno",
      {"TABLESPACE_NAME", "FILE_NAME", "ONLINE_STATUS", "PHYWRTS", "PHYRDS", "WRITETIM",
       "READTIM", "AVGIOTIM"}},
    {"1005 legacy",
      "select tablespace_name, file_name, '-' as online_status,phywrts, phyrds,"
      " writetim, readtim, avgiotim from v$filestat,dba_data_files where file#=relative"
      "_fno",
      {"TABLESPACE_NAME", "FILE_NAME", "ONLINE_STATUS", "PHYWRTS", "PHYRDS", "WRITETIM",
       "READTIM", "AVGIOTIM"}},
    {"1001",
      "select name,to_char(created, 'YYYY-MM-DD HH24:MI:SS') as created,log_mode,"
      "controlfile_type,open_mode,protection_mode,protection_level,database_role,"
      "switchover_status,guard_status from v$database",
      {"NAME", "CREATED", "LOG_MODE", "CONTROLFILE_TYPE", "OPEN_MODE", "PROTECTION_MODE",
       "PROTECTION_LEVEL", "DATABASE_ROLE", "SWITCHOVER_STATUS", "GUARD_STATUS"}},
    {"1006",
      "select round(100*(1-c.value/(a.value+b.value)),2) as buffer_hits from "
      "v$sysstat a,v$sysstat b,v$sysstat c where a.name='db block gets' and "
      "b.name='consistent gets' and c.name='physical reads'",
      {"BUFFER_HITS"}},
    {"1007",
      "select round(100*(sum(gets-getmisses-usage-fixed)/sum(gets)),2) as ddHits "
      "from v$rowcache",
      {"DDHITS"}},
    {"1008",
      "select round(100*(sum(pins-reloads)/sum(pins)),2) as libHits from v$librarycache",
      {"LIBHITS"}},
    {"1009",
      "select pool as name, round(sum(bytes)/1024/1024,2) bytes from v$sgastat "
      "where pool is not null group by pool union select name, round(bytes/1024/1024,"
      "2) from v$sgastat where pool is null union select 'total size',round(sum(value)/"
      "1024/1024,2) from v$sga",
      {"NAME", "BYTES"}},
    {"1010",
      "select a.tablespace_name, a.segment_name, a.status, nvl(a.pct_increase,"
      "0) pct_increase, a.min_extents, a.max_extents, round(a.initial_extent/1024/1024,"
      "2) as initial_extent, nvl(a.next_extent,0) next_extent, round(b.rssize/1024/1024"
      ",2) as cur_size,b.wraps,b.shrinks,b.extents,round(b.hwmsize/1024/1024,"
      "2) as hwmsize,case(b.gets) when 0 then 100 else round((b.gets-b.waits)/b.gets*10"
      "0,2) end as hits_ratio from dba_rollback_segs a, v$rollstat b, v$rollname "
      "c where a.segment_name=c.name and b.usn=c.usn and a.segment_name='SYSTEM'",
      {"TABLESPACE_NAME", "SEGMENT_NAME", "STATUS", "PCT_INCREASE", "MIN_EXTENTS",
       "MAX_EXTENTS", "INITIAL_EXTENT", "NEXT_EXTENT", "CUR_SIZE", "WRAPS", "SHRINKS",
       "EXTENTS", "HWMSIZE", "HITS_RATIO"}},
    {"1011",
      "select a.sid,a.status,a.machine,nvl(a.username,'-') username, nvl(a.osuser,"
      " '-') as osuser, nvl(a.program, '-') as program, a.state, a.event, b.spid,"
      " round(b.pga_used_mem/1024,2) used_memory,c.value cpu_used,d.physical_reads,"
      "d.consistent_gets logical_reads, to_char(a.logon_time, 'YYYY-MM-DD HH24:MI:SS') "
      "as logon_time from v$session a,v$process b,v$sesstat c,v$sess_io d where "
      "a.paddr=b.addr and a.sid=c.sid and a.sid=d.sid and c.sid=d.sid and c.statistic#="
      "12",
      {"SID", "STATUS", "MACHINE", "USERNAME", "OSUSER", "PROGRAM", "STATE", "EVENT", "SPID",
       "USED_MEMORY", "CPU_USED", "PHYSICAL_READS", "LOGICAL_READS", "LOGON_TIME"}},
    {"1012",
      "select /*+ rule */ decode(l.lmode,1,'null',2,'SS',3,'SX',4,'S',5,'SSX',"
      "6,'X',0,'none') lmode, l.sid, l.id1, l.id2, l.request, decode(l.block,"
      "0,'Not Blocking',1,'Blocking','Global') block, l.type, l.ctime from "
      "v$lock l",
      {"LMODE", "SID", "ID1", "ID2", "REQUEST", "BLOCK", "TYPE", "CTIME"}},
    {"1013",
      "select /*+ rule */ type, count(type) count from v$lock group by type",
      {"TYPE", "COUNT"}},
    {"1014 current",
      "select distinct NVL(lo.xidusn,0) xidusn,NVL(lo.xidslot,0) xidslot,NVL(lo.xidsqn,"
      "0) xidsqn,NVL(lo.object_id,0) object_id,NVL(lo.session_id,0) session_id,"
      "NVL(lo.oracle_username,' ') oracle_username,NVL(lo.os_user_name,' ') "
      "os_user_name,NVL(lo.process,' ') process,decode(NVL(lo.locked_mode,1),"
      "1,'null',2,'SS',3,'SX',4,'S',5,'SSX',6,'X',0,'none') locked_mode,NVL(do.object_t"
      "ype,' ') object_type,NVL(do.object_name,' ') object_name,l.CTIME wait_time,"
      "NVL(sw.event,' ') event, NVL(ss.SQL_ID,' ') sqlid, l.TYPE locktype from "
      "dba_objects do, v$session_wait sw, v$locked_object lo, v$lock l, v$session "
      "ss where lo.session_id = sw.sid and ss.sid = sw.sid and lo.session_id "
      "= l.sid and do.object_id = lo.object_id",
      {"XIDUSN", "XIDSLOT", "XIDSQN", "OBJECT_ID", "SESSION_ID", "ORACLE_USERNAME",
       "OS_USER_NAME", "PROCESS", "LOCKED_MODE", "OBJECT_TYPE", "OBJECT_NAME", "WAIT_TIME",
       "EVENT", "SQLID", "LOCKTYPE"}},
    {"1014 legacy",
      "select distinct NVL(lo.xidusn,0) xidusn,NVL(lo.xidslot,0) xidslot,NVL(lo.xidsqn,"
      "0) xidsqn,NVL(lo.object_id,0) object_id,NVL(lo.session_id,0) session_id,"
      "NVL(lo.oracle_username,' ') oracle_username,NVL(lo.os_user_name,' ') "
      "os_user_name,NVL(lo.process,' ') process,decode(NVL(lo.locked_mode,1),"
      "1,'null',2,'SS',3,'SX',4,'S',5,'SSX',6,'X',0,'none') locked_mode,NVL(do.object_t"
      "ype,' ') object_type,NVL(do.object_name,' ') object_name,l.CTIME wait_time,"
      "NVL(sw.event,' ') event, l.TYPE locktype from dba_objects do, v$session_wait "
      "sw, v$locked_object lo, v$lock l, v$session ss where lo.session_id = "
      "sw.sid and ss.sid = sw.sid and lo.session_id = l.sid and do.object_id "
      "= lo.object_id",
      {"XIDUSN", "XIDSLOT", "XIDSQN", "OBJECT_ID", "SESSION_ID", "ORACLE_USERNAME",
       "OS_USER_NAME", "PROCESS", "LOCKED_MODE", "OBJECT_TYPE", "OBJECT_NAME", "WAIT_TIME",
       "EVENT", "LOCKTYPE"}},
    {"1015 current",
      "select a.value*100/(a.value+b.value) as cpuRatio from v$osstat a, v$osstat "
      "b where a.STAT_NAME='BUSY_TICKS' and b.STAT_NAME='IDLE_TICKS'",
      {"CPURATIO"}},
    {"1015 legacy",
      "select a.value/b.value+c.value from v$sysstat a, v$sysstat b, v$sysstat "
      "c where lower(a.name)='cpu used by this session' and lower(b.name)='os "
      "user level cpu time' and lower(c.name)='os system call cpu time'",
      {"A.VALUE/B.VALUE+C.VALUE"}},
    {"1002",
      "select INSTANCE_NUMBER,INSTANCE_NAME,HOST_NAME,VERSION,to_char(startup_time,"
      "'YYYY-MM-DD HH24:MI:SS') as STARTUP_TIME,STATUS,PARALLEL,THREAD#,ARCHIVER,"
      "LOGINS,SHUTDOWN_PENDING,DATABASE_STATUS,INSTANCE_ROLE,ACTIVE_STATE,BLOCKED "
      "from v$instance",
      {"INSTANCE_NUMBER", "INSTANCE_NAME", "HOST_NAME", "VERSION", "STARTUP_TIME", "STATUS",
       "PARALLEL", "THREAD#", "ARCHIVER", "LOGINS", "SHUTDOWN_PENDING", "DATABASE_STATUS",
       "INSTANCE_ROLE", "ACTIVE_STATE", "BLOCKED"}},
    {"1016 waiters",
      "select waiting_session, holding_session from dba_waiters where waiting_session "
      "!= holding_session",
      {"WAITING_SESSION", "HOLDING_SESSION"}},
    {"1020 sharable memory",
      "SELECT * FROM (SELECT sql_text,sharable_mem, executions, module,sql_id "
      "FROM V$SQLAREA WHERE sharable_mem > 1048576 ORDER BY sharable_mem DESC) "
      "WHERE rownum <= 10",
      {"SQL_TEXT", "SHARABLE_MEM", "EXECUTIONS", "MODULE", "SQL_ID"}},
    {"1020 disk reads",
      "SELECT * FROM (SELECT sql_text,disk_reads, executions,module,sql_id "
      "FROM V$SQLAREA WHERE disk_reads > 1000 ORDER BY disk_reads DESC) WHERE "
      "rownum <= 10",
      {"SQL_TEXT", "DISK_READS", "EXECUTIONS", "MODULE", "SQL_ID"}},
    {"1020 buffer gets",
      "SELECT * FROM (SELECT sql_text,buffer_gets, executions,module,sql_id "
      "FROM V$SQLAREA WHERE buffer_gets > 10000 ORDER BY buffer_gets DESC) "
      "WHERE rownum <= 10",
      {"SQL_TEXT", "BUFFER_GETS", "EXECUTIONS", "MODULE", "SQL_ID"}},
  };
  return queries;
}

// Gives one row for a session id that exists and none for another; the reader then stands at its
// end and GetInteger answers 0.
const char kSerialLookup[] = "select SID, SERIAL#, USERNAME from  v$session where SID = %d";
// The (+) marks make process and statement optional: a session without them keeps its row, and nvl
// puts -1 in spid and ' ' in sql_text. The session itself is not optional, so an id that matches
// no session gives no row at all. Host name and address are function calls without parentheses,
// which the lab has to resolve as Oracle does.
const char kSessionDetail[] =
    "select b.sid, b.serial#, nvl(c.spid, -1) as spid, nvl(b.username, ' ') "
    "as username, nvl(b.machine, ' ') as machine, nvl(b.program, ' ') as program,"
    " nvl(a.sql_text, ' ') as sql_text, b.status, utl_inaddr.get_host_name "
    "as host_name, utl_inaddr.get_host_address as host_address from v$process "
    "c, v$sqlarea a, v$session b where b.paddr = c.addr(+) and b.sql_id = a.sql_id(+) "
    "and b.sid = %d";
const char kKillImmediate[] = "alter system kill session '%d,%d' immediate";
const char kKill[] = "alter system kill session '%d,%d'";

// Fills the %d places of a statement. A format with a single %d ignores second, which is why it
// may be left out. The format must take ints and nothing else. snprintf cuts silently after 511
// characters; the longest format here, kSessionDetail, stays well below that, but a longer one
// would need a larger buffer.
std::string Format(const char* format, int first, int second = 0) {
  char text[512];
  std::snprintf(text, sizeof text, format, first, second);
  return text;
}

const LibraryQuery& QueryOf(const std::string& caller) {
  for (const LibraryQuery& query : CatalogueQueries()) {
    if (query.caller == caller) return query;
  }
  // ADD_FAILURE marks the test as failed but lets it run on, so a valid reference is still needed:
  // the first catalogue entry stands in. Later mismatches in the same test then follow from the
  // wrong caller name.
  ADD_FAILURE() << "no query for " << caller;
  return CatalogueQueries().front();
}

using LabStatementsTest = LabTest;

TEST_F(LabStatementsTest, EachCatalogueQueryRunsWithItsColumnsInUpperCase) {
  Connection connection = Connect();
  // All statements share one connection, so each one also has to leave it usable for the next.
  // SCOPED_TRACE adds the caller to any failure, since the loop goes on after one.
  for (const LibraryQuery& query : CatalogueQueries()) {
    SCOPED_TRACE(query.caller);
    // When a statement is refused, Query reports the lab's error text and returns an empty Table,
    // so both checks below fail for that entry as well.
    const Table table = Query(connection.get(), query.text);
    EXPECT_EQ(table.names, query.columns);
    // The seed must hold matching data for every statement in the catalogue; a join that finds
    // nothing fails here even if its columns are right.
    EXPECT_FALSE(table.rows.empty());
  }
}

TEST_F(LabStatementsTest, SessionQueriesBindTheSessionId) {
  Connection connection = Connect();
  const Table lookup = Query(connection.get(), Format(kSerialLookup, 41));
  EXPECT_EQ(lookup.names, (std::vector<std::string>{"SID", "SERIAL#", "USERNAME"}));
  // Values are compared as text, numbers too, because Query stores what StringAt gives.
  ASSERT_EQ(lookup.rows, (std::vector<std::vector<std::string>>{{"41", "2905", "APP_ORDER"}}));

  const Table detail = Query(connection.get(), Format(kSessionDetail, 41));
  EXPECT_EQ(detail.names,
            (std::vector<std::string>{"SID", "SERIAL#", "SPID", "USERNAME", "MACHINE", "PROGRAM",
                                      "SQL_TEXT", "STATUS", "HOST_NAME", "HOST_ADDRESS"}));
  ASSERT_EQ(detail.rows.size(), 1u);
  // The row joins three views: the session gives its id, serial number and client, the process the
  // 26051, and the SQL area the statement the session is running. The :1 is part of the stored
  // statement text and is not a parameter of this query.
  EXPECT_EQ(detail.rows[0],
            (std::vector<std::string>{
                "41", "2905", "26051", "APP_ORDER", "appsrv01", "order-service",
                "UPDATE app_order.orders SET status = 'SETTLED' WHERE order_id = :1", "ACTIVE",
                "dbhost01", "10.20.30.41"}));

  // An idle session has no statement; a session id that names none gives no row.
  EXPECT_EQ(Query(connection.get(), Format(kSessionDetail, 94)).Column("SQL_TEXT"),
            std::vector<std::string>{" "});
  // Session 999 does not exist. The result must still describe its ten columns, so that a caller
  // can tell no session from a failed query.
  const Table missing = Query(connection.get(), Format(kSessionDetail, 999));
  EXPECT_EQ(missing.names.size(), 10u);
  EXPECT_TRUE(missing.rows.empty());
}

TEST_F(LabStatementsTest, ReadsTheSerialNumberAndProcessIdAsIntegers) {
  Connection connection = Connect();
  // Read through the reader itself rather than Query, because Query turns every value into text
  // and would not exercise GetInteger.
  dovin::RecordReader* detail = connection->OpenQuery(Format(kSessionDetail, 57).c_str());
  ASSERT_NE(detail, nullptr) << connection->LastErrorText();
  // The lab reports this column as SERIAL#; lookup by name takes it in lower case too.
  EXPECT_EQ(detail->GetInteger("serial#"), 3318);
  EXPECT_EQ(detail->GetInteger("spid"), 26057);  // a text column, as Oracle has it
  // The reader belongs to the test and must be destroyed before the connection is released at the
  // end of the scope.
  detail->Destroy();
  dovin::RecordReader* missing = connection->OpenQuery(Format(kSerialLookup, 999).c_str());
  ASSERT_NE(missing, nullptr);
  // No row is not an error: OpenQuery gives a reader that is already at its end, and its integers
  // read as 0. A caller that needs a serial number has to treat 0 as no session.
  EXPECT_EQ(missing->GetInteger("serial#"), 0);
  missing->Destroy();
}

TEST_F(LabStatementsTest, WaitersHoldACycleAndAChain) {
  const Table waiters = QueryLab(QueryOf("1016 waiters").text);
  std::vector<std::vector<std::string>> edges = waiters.rows;
  // The statement has no ORDER BY, so the edges are sorted before the comparison. They are sorted
  // as text, which agrees with the numbers here because all ids have two digits.
  std::sort(edges.begin(), edges.end());
  // Each pair is a waiting session and the session it waits for. 41 waits for 57, 57 for 63 and 63
  // for 41 again, which closes the cycle; 72 waits for 85 and 85 for 94, where the chain ends
  // because 94 waits for nobody. Code that follows holders gets both shapes from the seed: one
  // that ends and one that never does.
  EXPECT_EQ(edges, (std::vector<std::vector<std::string>>{
                       {"41", "57"}, {"57", "63"}, {"63", "41"}, {"72", "85"}, {"85", "94"}}));
  // Both ids come as integers, so the columns must not turn into text on their way through the
  // view.
  EXPECT_EQ(waiters.types, (std::vector<char>{'I', 'I'}));
}

TEST_F(LabStatementsTest, TopStatementsAreCutAtTenInDescendingOrder) {
  // over_threshold repeats the condition inside the statement of the same caller. If the limit in
  // the catalogue changes, it has to change here too, or the count below measures another set of
  // rows.
  const struct {
    const char* caller;
    const char* measure;
    const char* over_threshold;
  } reports[] = {
      {"1020 sharable memory", "SHARABLE_MEM", "sharable_mem > 1048576"},
      {"1020 disk reads", "DISK_READS", "disk_reads > 1000"},
      {"1020 buffer gets", "BUFFER_GETS", "buffer_gets > 10000"},
  };
  for (const auto& report : reports) {
    SCOPED_TRACE(report.caller);
    // More than ten rows must pass the threshold; otherwise a result of ten would not show that
    // rownum had cut anything. CountRows puts its argument straight after FROM, so a WHERE clause
    // may come along with the view's name.
    EXPECT_GT(CountRows(std::string("v$sqlarea WHERE ") + report.over_threshold), 10);
    const std::vector<std::string> measures = QueryLab(QueryOf(report.caller).text).Column(report.measure);
    // An ASSERT, because the loop below starts from a known number of values. It leaves the whole
    // test, so later reports are not run after a failure.
    ASSERT_EQ(measures.size(), 10u);
    for (size_t i = 1; i < measures.size(); ++i) {
      // Strictly greater: two equal values among the top ten would fail, so the seed has to keep
      // them distinct. Compared as numbers, since as text "9" would come after "10". The order
      // also shows that sorting in the inner query happens before the outer rownum cut.
      EXPECT_GT(std::stoll(measures[i - 1]), std::stoll(measures[i]));
    }
  }
}

TEST_F(LabStatementsTest, TablespacesOfEveryKind) {
  const Table current = QueryLab(QueryOf("1004 current").text);
  const std::vector<std::string> contents = current.Column("CONTENTS");
  // Each kind comes from one branch of the UNION ALL, so a missing kind points to the branch that
  // gave no rows.
  EXPECT_EQ(std::set<std::string>(contents.begin(), contents.end()),
            (std::set<std::string>{"PERMANENT", "TEMPORARY", "UNDO"}));
  const std::vector<std::string> names = current.Column("TABLESPACE_NAME");
  // ORDER BY 1 stands after the last branch and sorts the whole union by name, not just the undo
  // tablespaces.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // Position in names equals position in rows, as Column keeps the row order. The name must be in
  // the result: for an unknown one find gives the end, an index one past the last row. The row is
  // returned as a copy.
  const auto row_of = [&](const std::string& name) {
    return current.rows[std::find(names.begin(), names.end(), name) - names.begin()];
  };
  // TOTAL_SPACE, USED_SPACE, FREE_PCT, FREE_SPACE of a full, an unused
  // temporary and the undo tablespace.
  const auto sizes = [](const std::vector<std::string>& row) {
    return std::vector<std::string>(row.begin() + 1, row.begin() + 5);
  };
  // No free space is left, so used equals total and the free share is (1 - 1024/1024) * 100 = 0.
  EXPECT_EQ(sizes(row_of("APP_INDEX")), (std::vector<std::string>{"1024", "1024", "0", "0"}));
  // No sort segment uses it: NVL turns the missing usage into 0, and (1 - 0/100) * 100 gives 100.
  // Without the outer join the tablespace would vanish from the report.
  EXPECT_EQ(sizes(row_of("TEMP_BATCH")), (std::vector<std::string>{"100", "0", "100", "100"}));
  // Of 500 MB 49 are in use: 500 - 49 = 451 free, and (1 - 49/500) * 100 = 90.2. This holds only
  // if the division keeps its fraction; in whole numbers 49/500 would be 0 and the share 100.
  EXPECT_EQ(sizes(row_of("UNDOTBS1")), (std::vector<std::string>{"500", "49", "90.2", "451"}));
  EXPECT_EQ(row_of("APP_DATA")[6], "2");  // COUNT of data files
}

TEST_F(LabStatementsTest, RatiosComeFromTheSeedsStatistics) {
  // The statement rounds to two places itself, so the text is short: 100 * (1 - physical reads /
  // (block gets + consistent gets)).
  EXPECT_EQ(QueryLab(QueryOf("1006").text).rows, (std::vector<std::vector<std::string>>{{"97.83"}}));
  // This ratio is not rounded by the statement, so the text shows a real number with 15
  // significant digits. It is busy * 100 / (busy + idle), and dividing whole numbers would leave
  // just 24.
  EXPECT_EQ(QueryLab(QueryOf("1015 current").text).Column("CPURATIO"),
            std::vector<std::string>{"24.4141355449543"});
  // Again 15 significant digits. The fraction comes from a.value/b.value alone, as c.value is
  // added after the division; whole-number division would lose the .0857. The statement compares
  // lower(name), so the seed may spell the statistics in any letter case.
  EXPECT_EQ(QueryLab(QueryOf("1015 legacy").text).Column("A.VALUE/B.VALUE+C.VALUE"),
            std::vector<std::string>{"9351.08571428571"});
}

}  // namespace
}  // namespace agenthost
