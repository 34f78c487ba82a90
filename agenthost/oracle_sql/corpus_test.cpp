// A corpus of monitoring queries in Oracle's everyday dialect, written in
// the styles of the default queries of exporters and agents, each with the
// rows the lab gives; the constructs the lab leaves out are among them with
// the error a user gets.

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "agenthost/oracle_sql/oracle_lab_fixture.h"

namespace agenthost {
namespace {

// One query with its expected outcome. Exactly one of rows and error is set in each entry, and the
// test chooses its checks by rows alone, so a new entry must leave the other one nullptr. The
// members are plain pointers to string literals, which live as long as the program, so nothing
// here owns or frees text.
struct CorpusQuery {
  // Handed to the lab as it stands and printed when a check fails. Adjacent literals are joined
  // without a separator, so a query split over several source lines needs a space on one side of
  // the split, as in "ORDER BY " followed by "status, type". Backslashes are doubled for C++: the
  // REGEXP_SUBSTR query reaches the lab with \( and \), which match the parentheses around a
  // process name, and its last argument picks the group inside them, so the rows read PMON and not
  // (PMON).
  const char* sql;
  // An empty string is an expectation of its own: the query must run and give no rows, as the one
  // on v$asm_diskgroup_stat does. The separators are not escaped. In the v$session_wait query the
  // column p2text holds "usn<<16 | slot", so that row shows one bar more than its columns account
  // for, and the columns can't be recovered by splitting the text. A line break inside a value
  // also stays as it is, as in banner_full.
  const char* rows;   // "a|b;c|d", or nullptr for a query the lab refuses
  // The whole message and not just its code, since the three refused queries share ORA-00933 and
  // differ only in the construct named at the end. It must be set when rows is nullptr, because
  // the test then compares a std::string with it, and that comparison can't take a null pointer.
  // For a query that answers, it is never read.
  const char* error;  // what it says then
};

// The entries look at the same lab from many sides, so a change to its data usually touches
// several. Sessions are one example: the first query counts 6 background, 9 active and 4 inactive
// ones, which makes the 19 that v$resource_limit shows for sessions, and the DECODE query gives
// 9|4 because it leaves out the 6 without a username. Long expected rows are split wherever the
// source line ends, even inside a number: "max_rollback_segments|11|6" and "5535" join to 65535.
// Search for a short piece of a value when looking for it here.
const CorpusQuery kCorpus[] = {
    {"SELECT status, type, COUNT(*) AS value FROM v$session GROUP BY status, type ORDER BY "
       "status, type",
     "ACTIVE|BACKGROUND|6;ACTIVE|USER|9;INACTIVE|USER|4", nullptr},
    {"SELECT resource_name, current_utilization, CASE WHEN TRIM(limit_value) LIKE 'UNLIMITED' "
       "THEN '-1' ELSE TRIM(limit_value) END AS limit_value FROM v$resource_limit ORDER BY "
       "resource_name",
     "enqueue_locks|41|5820;enqueue_resources|58|-1;ges_procs|0|0;max_rollback_segments|11|6"
     "5535;max_shared_servers|1|-1;parallel_max_servers|0|32767;processes|19|300;sessions|19"
     "|472;transactions|6|-1", nullptr},
    {"SELECT name, total_mb, free_mb, usable_file_mb FROM v$asm_diskgroup_stat",
     "", nullptr},
    {"SELECT name, value FROM v$sysstat WHERE name IN ('parse count (total)', 'execute count', "
       "'user commits', 'user rollbacks') ORDER BY name",
     "execute count|221904117;parse count (total)|40218844;user commits|18820431", nullptr},
    {"SELECT COUNT(*) AS process_count FROM v$process",
     "19", nullptr},
    {"SELECT n.wait_class AS wait_class, ROUND(m.time_waited / m.intsize_csec, 3) AS value "
       "FROM v$waitclassmetric m, v$system_wait_class n WHERE m.wait_class_id = n.wait_class_id "
       "AND n.wait_class != 'Idle' ORDER BY 1",
     "Administrative|0;Application|5;Commit|0;Concurrency|0;Configuration|0;Network|0;Other|"
     "0;System I/O|0;User I/O|1", nullptr},
    {"SELECT dt.tablespace_name AS tablespace, dt.contents AS type, dt.block_size * "
       "dtum.used_space AS bytes, dt.block_size * dtum.tablespace_size AS max_bytes, "
       "dt.block_size * (dtum.tablespace_size - dtum.used_space) AS free, "
       "ROUND(dtum.used_percent, 2) AS used_percent FROM dba_tablespace_usage_metrics dtum, "
       "dba_tablespaces dt WHERE dtum.tablespace_name = dt.tablespace_name ORDER BY used_percent "
       "DESC",
     "APP_INDEX|PERMANENT|1073741824|1073741824|0|100;ARCHIVE_2019|PERMANENT|533725184|53687"
     "0912|3145728|99.41;APP_DATA|PERMANENT|4450156544|6442450944|1992294400|69.08;TEMP|TEMP"
     "ORARY|31457280|209715200|178257920|15;SYSAUX|PERMANENT|1169162240|34359721984|33190559"
     "744|3.4;SYSTEM|PERMANENT|935329792|34359721984|33424392192|2.72;UNDOTBS1|UNDO|51380224"
     "|34359721984|34308341760|0.15;USERS|PERMANENT|6815744|34359721984|34352906240|0.02;TEM"
     "P_BATCH|TEMPORARY|0|104857600|104857600|0", nullptr},
    {"SELECT metric_name, ROUND(value, 2) AS value FROM v$sysmetric WHERE metric_name IN "
       "('Buffer Cache Hit Ratio', 'Library Cache Hit Ratio', 'Row Cache Hit Ratio') ORDER BY 1",
     "Buffer Cache Hit Ratio|97.83;Library Cache Hit Ratio|99.97;Row Cache Hit Ratio|99.5", nullptr},
    {"SELECT COUNT(*) FROM v$session WHERE type = 'USER' AND status = 'ACTIVE'",
     "9", nullptr},
    {"SELECT SUM(DECODE(status, 'ACTIVE', 1, 0)) active, SUM(DECODE(status, 'INACTIVE', 1, 0)) "
       "inactive FROM v$session WHERE username IS NOT NULL",
     "9|4", nullptr},
    {"SELECT sid, serial#, username, sql_id, blocking_session, seconds_in_wait FROM v$session "
       "WHERE blocking_session IS NOT NULL ORDER BY sid",
     "41|2905|APP_ORDER|8f2kq1a9wzx3d|57|318;57|3318|APP_ORDER|3hy7b0ctf4n2u|63|315;63|1142|"
     "APP_PAY|6dq0w5kzr9m7e|41|311;72|5530|FIN|2tk8n6sjw1p4b|85|95;85|9981|FIN|9ra3c7vxe2q5h"
     "|94|142", nullptr},
    {"SELECT inst_id, sid, blocking_instance, blocking_session, event FROM gv$session WHERE "
       "blocking_session_status = 'VALID' ORDER BY sid",
     "1|41|1|57|enq: TX - row lock contention;1|57|1|63|enq: TX - row lock contention;1|63|1"
     "|41|enq: TX - row lock contention;1|72|1|85|enq: TX - row lock contention;1|85|1|94|en"
     "q: TX - row lock contention", nullptr},
    {"SELECT blocking_session, COUNT(*) waiters FROM v$session WHERE blocking_session IS NOT "
       "NULL GROUP BY blocking_session ORDER BY 1",
     "41|1;57|1;63|1;85|1;94|1", nullptr},
    {"SELECT s.sid, s.username, s.event, s.seconds_in_wait FROM v$session s WHERE s.wait_class "
       "<> 'Idle' AND s.type = 'USER' ORDER BY s.seconds_in_wait DESC",
     "41|APP_ORDER|enq: TX - row lock contention|318;57|APP_ORDER|enq: TX - row lock content"
     "ion|315;63|APP_PAY|enq: TX - row lock contention|311;85|FIN|enq: TX - row lock content"
     "ion|142;72|FIN|enq: TX - row lock contention|95;12|SYS|SQL*Net message to client|0;115"
     "|RPT_USER|db file sequential read|0;120|REPLADMIN|SQL*Net more data from client|0", nullptr},
    {"SELECT sid, final_blocking_session, final_blocking_session_status FROM v$session WHERE "
       "final_blocking_session IS NOT NULL ORDER BY sid",
     "72|94|VALID;85|94|VALID", nullptr},
    {"SELECT l.sid, s.username, DECODE(l.type, 'TM', 'DML', 'TX', 'Transaction', l.type) "
       "lock_type, l.lmode, l.request, l.block FROM v$lock l, v$session s WHERE l.sid = s.sid "
       "AND l.type IN ('TM', 'TX') AND (l.block = 1 OR l.request > 0) ORDER BY l.sid, l.type",
     "41|APP_ORDER|Transaction|6|0|1;41|APP_ORDER|Transaction|0|6|0;57|APP_ORDER|Transaction"
     "|0|6|0;57|APP_ORDER|Transaction|6|0|1;63|APP_PAY|Transaction|6|0|1;63|APP_PAY|Transact"
     "ion|0|6|0;72|FIN|Transaction|0|6|0;85|FIN|Transaction|0|6|0;85|FIN|Transaction|6|0|1;9"
     "4|FIN|Transaction|6|0|1", nullptr},
    {"SELECT COUNT(*) FROM v$lock WHERE block = 1",
     "5", nullptr},
    {"SELECT o.owner, o.object_name, o.object_type, lo.session_id, lo.locked_mode FROM "
       "v$locked_object lo, dba_objects o WHERE lo.object_id = o.object_id ORDER BY "
       "lo.session_id, o.object_name",
     "SCOTT|EMP|TABLE|21|3;APP_ORDER|ORDERS|TABLE|41|3;APP_ORDER|ORDERS|TABLE|57|3;APP_PAY|P"
     "AYMENTS|TABLE|57|3;APP_ORDER|ORDERS|TABLE|63|3;APP_PAY|PAYMENTS|TABLE|63|3;FIN|GL_PERI"
     "OD|TABLE|72|3;FIN|GL_LEDGER|TABLE|85|3;FIN|GL_PERIOD|TABLE|85|3;FIN|GL_LEDGER|TABLE|94"
     "|3", nullptr},
    {"SELECT t.xidusn, t.xidslot, t.xidsqn, s.sid, s.username, t.used_ublk FROM v$transaction "
       "t, v$session s WHERE t.ses_addr = s.paddr ORDER BY s.sid",
     "4|14|12007|21|SCOTT|27;10|4|3019|41|APP_ORDER|6;11|5|1288|57|APP_ORDER|6;9|13|4410|63|"
     "APP_PAY|6;7|18|2231|85|FIN|3;6|3|871|94|FIN|24", nullptr},
    {"SELECT COUNT(*) AS transactions FROM v$transaction",
     "6", nullptr},
    {"SELECT instance_name, host_name, version, status, database_status, TO_CHAR(startup_time, "
       "'YYYY-MM-DD HH24:MI:SS') started FROM v$instance",
     "orcl|dbhost01|19.0.0.0.0|OPEN|ACTIVE|2026-11-28 06:12:41", nullptr},
    {"SELECT ROUND(SYSDATE - startup_time) > 20 AS long_up FROM v$instance",
     "1", nullptr},
    {"SELECT name, log_mode, open_mode, database_role, force_logging, platform_name FROM "
       "v$database",
     "ORCL|ARCHIVELOG|READ WRITE|PRIMARY|YES|Linux x86 64-bit", nullptr},
    {"SELECT banner FROM v$version WHERE banner LIKE 'Oracle%'",
     "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production", nullptr},
    {"SELECT banner_full FROM v$version",
     "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production\nVersion 19.18."
     "0.0.0", nullptr},
    {"SELECT name, value FROM v$parameter WHERE name IN ('processes', 'sessions', "
       "'open_cursors', 'sga_target', 'pga_aggregate_target') ORDER BY name",
     "open_cursors|300;pga_aggregate_target|1073741824;processes|300;sessions|472;sga_target"
     "|4445962240", nullptr},
    {"SELECT value FROM v$parameter WHERE name = 'db_block_size'",
     "8192", nullptr},
    {"SELECT name, display_value FROM v$parameter WHERE isdefault = 'FALSE' AND name LIKE "
       "'nls%' ORDER BY name",
     "nls_date_format|YYYY-MM-DD HH24:MI:SS;nls_language|SIMPLIFIED CHINESE;nls_territory|CH"
     "INA", nullptr},
    {"SELECT pool, ROUND(SUM(bytes) / 1024 / 1024, 2) mb FROM v$sgastat WHERE pool IS NOT NULL "
       "GROUP BY pool ORDER BY pool",
     "java pool|64;large pool|64;shared pool|597.5;streams pool|32", nullptr},
    {"SELECT name, ROUND(bytes / 1048576) mb FROM v$sgastat WHERE pool = 'shared pool' AND "
       "name = 'free memory'",
     "free memory|198", nullptr},
    {"SELECT ROUND(SUM(value) / 1024 / 1024 / 1024, 2) AS sga_gb FROM v$sga",
     "4.14", nullptr},
    {"SELECT name, value FROM v$pgastat WHERE name IN ('total PGA allocated', 'total PGA "
       "inuse', 'maximum PGA allocated') ORDER BY name",
     "maximum PGA allocated|178376704;total PGA allocated|137482240;total PGA inuse|10194589"
     "6", nullptr},
    {"SELECT name, bytes FROM v$sgainfo ORDER BY bytes DESC FETCH FIRST 3 ROWS ONLY",
     "Maximum SGA Size|4445966112;Buffer Cache Size|3221225472;Shared Pool Size|626524160", nullptr},
    {"SELECT stat_name, value FROM v$osstat WHERE stat_name IN ('NUM_CPUS', 'NUM_CPU_CORES', "
       "'PHYSICAL_MEMORY_BYTES') ORDER BY stat_name",
     "NUM_CPUS|16;NUM_CPU_CORES|8;PHYSICAL_MEMORY_BYTES|68719476736", nullptr},
    {"SELECT ROUND(busy.value * 100 / (busy.value + idle.value), 2) cpu_pct FROM v$osstat "
       "busy, v$osstat idle WHERE busy.stat_name = 'BUSY_TIME' AND idle.stat_name = 'IDLE_TIME'",
     "24.41", nullptr},
    {"SELECT * FROM (SELECT sql_id, executions, ROUND(elapsed_time / 1000000, 2) elapsed_s, "
       "buffer_gets FROM v$sqlstats ORDER BY elapsed_time DESC) WHERE ROWNUM <= 5",
     "4mfp8z1yd6k0s|412|1804.22|48802811;d6y9f3nb7q1zr|1|1204.12|4410873;a4n7t2ry8w0qe|2880|"
     "880.41|30118437;7bq2w9x4c1m8n|31|402.12|9904412;1w8dmq6pa3zt0|88|95.52|2737796", nullptr},
    {"SELECT sql_id, ROUND(cpu_time / GREATEST(executions, 1) / 1000, 3) cpu_ms_per_exec FROM "
       "v$sql WHERE executions > 100000 ORDER BY 2 DESC",
     "b8r1x6pd3n2wj|0.016;6dq0w5kzr9m7e|0.01;8f2kq1a9wzx3d|0.005;3hy7b0ctf4n2u|0.004;m8d1g4j"
     "u7r0xa|0", nullptr},
    {"SELECT sql_id, SUBSTR(sql_text, 1, 40) sql_text, disk_reads FROM v$sqlarea WHERE "
       "disk_reads > 100000 ORDER BY disk_reads DESC FETCH FIRST 3 ROWS ONLY",
     "4mfp8z1yd6k0s|SELECT /* 销售日报 */ r.region_name, SUM(o.a|3917450;7bq2w9x4c1m8n|SELECT /*"
     "+ FULL(l) */ l.account_id, SUM(|1204877;d6y9f3nb7q1zr|BEGIN dbms_stats.gather_schema_s"
     "tats('AP|288204", nullptr},
    {"SELECT parsing_schema_name, COUNT(*) statements, SUM(executions) executions FROM "
       "v$sqlarea GROUP BY parsing_schema_name ORDER BY 3 DESC",
     "APP_ORDER|9|3739415;APP_PAY|1|120447;DBSNMP|2|61022;SCOTT|1|18841;FIN|3|4453;REPLADMIN"
     "|1|2880;RPT_USER|1|412;HR|1|88;SYS|2|15", nullptr},
    {"SELECT sql_id, plan_hash_value, child_number FROM v$sql WHERE sql_id = 'k4b7w0yn3f6qs'",
     "k4b7w0yn3f6qs|2513496|0", nullptr},
    {"SELECT group#, thread#, sequence#, bytes / 1024 / 1024 mb, members, archived, status "
       "FROM v$log ORDER BY group#",
     "1|1|18841|1024|2|YES|INACTIVE;2|1|18842|1024|2|YES|ACTIVE;3|1|18843|1024|2|NO|CURRENT", nullptr},
    {"SELECT l.group#, COUNT(f.member) members, SUM(DECODE(f.status, 'INVALID', 1, 0)) invalid "
       "FROM v$log l, v$logfile f WHERE l.group# = f.group# GROUP BY l.group# ORDER BY 1",
     "1|2|0;2|2|0;3|2|1", nullptr},
    {"SELECT COUNT(*) switches FROM v$archived_log WHERE first_time > TO_DATE('2026-12-22 "
       "06:00:00', 'YYYY-MM-DD HH24:MI:SS')",
     "4", nullptr},
    {"SELECT sequence#, ROUND((next_time - first_time) * 24 * 60) minutes FROM v$archived_log "
       "ORDER BY sequence#",
     "18838|52;18839|39;18840|38;18841|39;18842|23", nullptr},
    {"SELECT ROUND(SUM(blocks * block_size) / 1024 / 1024) archived_mb FROM v$archived_log "
       "WHERE deleted = 'NO'",
     "4557", nullptr},
    {"SELECT MAX(sequence#) last_archived FROM v$archived_log WHERE archived = 'YES'",
     "18842", nullptr},
    {"SELECT file#, name, status, enabled, bytes / 1024 / 1024 mb FROM v$datafile WHERE status "
       "NOT IN ('ONLINE', 'SYSTEM') OR enabled = 'READ ONLY' ORDER BY file#",
     "8|/u03/oradata/ORCL/archive_2019_01.dbf|ONLINE|READ ONLY|512", nullptr},
    {"SELECT COUNT(*) datafiles, ROUND(SUM(bytes) / 1024 / 1024 / 1024, 2) gb FROM v$datafile",
     "8|10.14", nullptr},
    {"SELECT name, bytes / 1048576 mb, status FROM v$tempfile ORDER BY name",
     "/u01/app/oracle/oradata/ORCL/temp01.dbf|200|ONLINE;/u02/oradata/ORCL/temp_batch01.dbf|"
     "100|ONLINE", nullptr},
    {"SELECT ts#, name, bigfile FROM v$tablespace ORDER BY ts# FETCH FIRST 4 ROWS ONLY",
     "0|SYSTEM|NO;1|SYSAUX|NO;2|UNDOTBS1|NO;3|TEMP|NO", nullptr},
    {"SELECT tablespace_name, ROUND(used_blocks * 8192 / 1048576) used_mb, ROUND(total_blocks "
       "* 8192 / 1048576) total_mb FROM v$sort_segment",
     "TEMP|30|95", nullptr},
    {"SELECT tablespace_name, ROUND(free_space / 1048576) free_mb, ROUND(tablespace_size / "
       "1048576) size_mb FROM dba_temp_free_space ORDER BY 1",
     "TEMP|170|200;TEMP_BATCH|100|100", nullptr},
    {"SELECT tablespace_name, status, contents, extent_management FROM dba_tablespaces WHERE "
       "status <> 'ONLINE'",
     "ARCHIVE_2019|READ ONLY|PERMANENT|LOCAL", nullptr},
    {"SELECT df.tablespace_name, ROUND(SUM(df.bytes) / 1048576) total_mb, ROUND(NVL(fs.free, "
       "0) / 1048576) free_mb FROM dba_data_files df, (SELECT tablespace_name, SUM(bytes) free "
       "FROM dba_free_space GROUP BY tablespace_name) fs WHERE df.tablespace_name = "
       "fs.tablespace_name(+) GROUP BY df.tablespace_name, fs.free ORDER BY 1",
     "APP_DATA|6144|1900;APP_INDEX|1024|0;ARCHIVE_2019|512|3;SYSAUX|1200|85;SYSTEM|900|8;UND"
     "OTBS1|500|420;USERS|100|94", nullptr},
    {"SELECT tablespace_name, ROUND(100 * (1 - NVL(free, 0) / total), 1) pct_used FROM (SELECT "
       "a.tablespace_name, a.total, b.free FROM (SELECT tablespace_name, SUM(bytes) total FROM "
       "dba_data_files GROUP BY tablespace_name) a LEFT JOIN (SELECT tablespace_name, SUM(bytes) "
       "free FROM dba_free_space GROUP BY tablespace_name) b ON a.tablespace_name = "
       "b.tablespace_name) WHERE NVL(free, 0) / total < 0.2 ORDER BY 1",
     "APP_INDEX|100;ARCHIVE_2019|99.4;SYSAUX|92.9;SYSTEM|99.1", nullptr},
    {"SELECT file_name, autoextensible, ROUND(maxbytes / 1073741824) max_gb FROM "
       "dba_data_files WHERE autoextensible = 'YES' ORDER BY file_id",
     "/u01/app/oracle/oradata/ORCL/system01.dbf|YES|32;/u01/app/oracle/oradata/ORCL/sysaux01"
     ".dbf|YES|32;/u01/app/oracle/oradata/ORCL/undotbs01.dbf|YES|32;/u01/app/oracle/oradata/"
     "ORCL/users01.dbf|YES|32", nullptr},
    {"SELECT tablespace_name, COUNT(*) files FROM dba_temp_files GROUP BY tablespace_name "
       "ORDER BY 1",
     "TEMP|1;TEMP_BATCH|1", nullptr},
    {"SELECT owner, segment_name, segment_type, ROUND(bytes / 1048576) mb FROM (SELECT * FROM "
       "dba_segments ORDER BY bytes DESC) WHERE ROWNUM <= 5",
     "APP_ORDER|ORDERS|TABLE|1536;APP_ORDER|ORDER_ITEMS|TABLE|1280;APP_PAY|PAYMENTS|TABLE|89"
     "6;APP_ORDER|PK_ORDERS|INDEX|640;ARCHIVE|ORDERS_2019|TABLE|508", nullptr},
    {"SELECT owner, ROUND(SUM(bytes) / 1073741824, 2) gb FROM dba_segments GROUP BY owner "
       "HAVING SUM(bytes) > 1073741824 ORDER BY 2 DESC",
     "APP_ORDER|3.38", nullptr},
    {"SELECT owner, table_name, num_rows, TO_CHAR(last_analyzed, 'YYYY-MM-DD') analyzed FROM "
       "dba_tables WHERE owner NOT IN ('SYS', 'SYSTEM') AND last_analyzed < "
       "TO_DATE('2026-12-22', 'YYYY-MM-DD') - 1 ORDER BY owner, table_name",
     "HR|EMPLOYEES|10740|2026-12-20;SCOTT|DEPT|4|2026-12-20;SCOTT|EMP|14|2026-12-20", nullptr},
    {"SELECT owner, object_type, COUNT(*) FROM dba_objects WHERE status = 'INVALID' GROUP BY "
       "owner, object_type",
     "", nullptr},
    {"SELECT object_type, COUNT(*) n FROM dba_objects GROUP BY object_type ORDER BY 1",
     "INDEX|1;TABLE|9", nullptr},
    {"SELECT username, account_status, TO_CHAR(expiry_date, 'YYYY-MM-DD') expires FROM "
       "dba_users WHERE expiry_date < TO_DATE('2027-01-31', 'YYYY-MM-DD') ORDER BY expiry_date",
     "XDB|EXPIRED & LOCKED|2023-03-14;RPT_USER|OPEN|2026-12-29;FIN|OPEN|2027-01-05", nullptr},
    {"SELECT username, account_status FROM dba_users WHERE account_status LIKE '%LOCKED%' "
       "ORDER BY username",
     "OLD_BATCH|LOCKED(TIMED);OUTLN|LOCKED;XDB|EXPIRED & LOCKED", nullptr},
    {"SELECT COUNT(*) FROM dba_users WHERE oracle_maintained = 'N'",
     "8", nullptr},
    {"SELECT username, default_tablespace FROM dba_users WHERE default_tablespace IN "
       "('SYSTEM', 'SYSAUX') AND oracle_maintained = 'N'",
     "", nullptr},
    {"SELECT username, created FROM dba_users u WHERE NOT EXISTS (SELECT 1 FROM v$session s "
       "WHERE s.username = u.username) AND u.account_status = 'OPEN' ORDER BY 1",
     "SYSTEM|2019-04-17 00:56:05", nullptr},
    {"SELECT username FROM user_users",
     "DBSNMP", nullptr},
    {"SELECT COUNT(*) FROM user_objects",
     "0", nullptr},
    {"SELECT SYS_CONTEXT('USERENV', 'INSTANCE_NAME') inst, SYS_CONTEXT('USERENV', "
       "'SERVER_HOST') host FROM dual",
     "orcl|dbhost01", nullptr},
    {"SELECT TO_CHAR(SYSDATE, 'YYYY') = TO_CHAR(SYSTIMESTAMP, 'YYYY') same_year FROM dual",
     "1", nullptr},
    {"SELECT user, SYS_CONTEXT('USERENV', 'CON_NAME') FROM dual",
     "DBSNMP|ORCL", nullptr},
    {"SELECT session_state, COUNT(*) FROM v$active_session_history GROUP BY session_state "
       "ORDER BY 1",
     "ON CPU|2;WAITING|6", nullptr},
    {"SELECT NVL(event, 'ON CPU') event, COUNT(*) samples FROM v$active_session_history WHERE "
       "sample_time > TO_DATE('2026-12-22 09:00:00', 'YYYY-MM-DD HH24:MI:SS') GROUP BY event "
       "ORDER BY 2 DESC, 1",
     "enq: TX - row lock contention|5;ON CPU|2;db file sequential read|1", nullptr},
    {"SELECT sql_id, COUNT(*) FROM v$active_session_history WHERE sql_id IS NOT NULL GROUP BY "
       "sql_id ORDER BY 2 DESC, 1 FETCH FIRST 2 ROWS ONLY",
     "2tk8n6sjw1p4b|1;3hy7b0ctf4n2u|1", nullptr},
    {"SELECT wait_class, total_waits, ROUND(time_waited / 100) seconds FROM "
       "v$system_wait_class WHERE wait_class <> 'Idle' ORDER BY time_waited DESC FETCH FIRST 3 "
       "ROWS ONLY",
     "Application|184420|44021;User I/O|48802811|30044;System I/O|30118420|18041", nullptr},
    {"SELECT event, COUNT(*) FROM v$session_wait WHERE wait_class <> 'Idle' GROUP BY event "
       "ORDER BY 2 DESC, 1",
     "enq: TX - row lock contention|5;SQL*Net message to client|1;SQL*Net more data from cli"
     "ent|1;db file sequential read|1", nullptr},
    {"SELECT sid, event, p1text, p1, p2text, p2 FROM v$session_wait WHERE event LIKE 'enq%' "
       "ORDER BY sid FETCH FIRST 2 ROWS ONLY",
     "41|enq: TX - row lock contention|name|mode|1415053318|usn<<16 | slot|720901;57|enq: TX"
     " - row lock contention|name|mode|1415053318|usn<<16 | slot|589837", nullptr},
    {"SELECT s.sid, s.username, p.spid, ROUND(p.pga_alloc_mem / 1048576, 1) pga_mb FROM "
       "v$session s JOIN v$process p ON p.addr = s.paddr ORDER BY p.pga_alloc_mem DESC FETCH "
       "FIRST 3 ROWS ONLY",
     "115|RPT_USER|31877|50;33|HR|31104|12.1;3|NULL|2127|8", nullptr},
    {"SELECT s.sid, s.username, st.value cpu FROM v$session s, v$sesstat st, v$statname sn "
       "WHERE st.sid = s.sid AND st.statistic# = sn.statistic# AND sn.name = 'CPU used by this "
       "session' AND s.username IS NOT NULL ORDER BY st.value DESC FETCH FIRST 3 ROWS ONLY",
     "115|RPT_USER|240518;120|REPLADMIN|118264;101|DBSNMP|55120", nullptr},
    {"SELECT sid, username, ROUND((TO_DATE('2026-12-22 09:05:12', 'YYYY-MM-DD HH24:MI:SS') - "
       "logon_time) * 24, 1) hours_connected FROM v$session WHERE username = 'FIN' ORDER BY sid",
     "72|FIN|0.8;85|FIN|1;94|FIN|1.4", nullptr},
    {"SELECT machine, COUNT(*) FROM v$session WHERE type = 'USER' GROUP BY machine HAVING "
       "COUNT(*) > 1 ORDER BY 1",
     "CAIWU-PC03|2;appsrv01|2;appsrv02|2;dbhost01|2", nullptr},
    {"SELECT program, COUNT(*) FROM v$session WHERE program LIKE '%exe' GROUP BY program ORDER "
       "BY 1",
     "ReportServer.exe|1;dbquery.exe|1;sqlplus.exe|1;财务月结.exe|2", nullptr},
    {"SELECT LISTAGG(sid, ',') WITHIN GROUP (ORDER BY sid) sids FROM v$session WHERE event = "
       "'enq: TX - row lock contention'",
     "41,57,63,72,85", nullptr},
    {"SELECT username, COUNT(*) sessions FROM v$session WHERE username IS NOT NULL GROUP BY "
       "username ORDER BY 2 DESC, 1 FETCH FIRST 3 ROWS ONLY",
     "APP_ORDER|3;FIN|3;APP_PAY|1", nullptr},
    {"SELECT osuser, machine FROM v$session WHERE sid = SYS_CONTEXT('USERENV', 'SID')",
     "oracle|dbhost01", nullptr},
    {"SELECT name, ROUND(100 * (1 - getmisses / gets), 2) FROM (SELECT parameter name, "
       "SUM(gets) gets, SUM(getmisses) getmisses FROM v$rowcache GROUP BY parameter) WHERE gets "
       "> 50000000 ORDER BY 1",
     "dc_histogram_defs|98.19;dc_objects|99.7;dc_users|100", nullptr},
    {"SELECT namespace, ROUND(pinhitratio * 100, 2) pin_hit_pct, reloads FROM v$librarycache "
       "ORDER BY reloads DESC FETCH FIRST 2 ROWS ONLY",
     "SQL AREA|98.88|88417;TABLE/PROCEDURE|99.29|12044", nullptr},
    {"SELECT ROUND(SUM(reloads) * 100 / SUM(pins), 4) reload_pct FROM v$librarycache",
     "0.0328", nullptr},
    {"SELECT name, value FROM v$sysstat WHERE name LIKE 'physical reads%' OR name LIKE 'db "
       "block%' ORDER BY name",
     "db block gets|48213907;physical reads|45131228", nullptr},
    {"SELECT ROUND(MEDIAN(seconds_in_wait)) median_wait, PERCENTILE_CONT(0.9) WITHIN GROUP "
       "(ORDER BY seconds_in_wait) p90 FROM v$session WHERE type = 'USER'",
     "142|1509.8", nullptr},
    {"SELECT JSON_OBJECT('instance' VALUE instance_name, 'status' VALUE status) FROM "
       "v$instance",
     "{\"instance\":\"orcl\",\"status\":\"OPEN\"}", nullptr},
    {"SELECT JSON_OBJECTAGG(KEY stat_name VALUE value) FROM v$osstat WHERE stat_name LIKE "
       "'NUM%'",
     "{\"NUM_CPUS\":16,\"NUM_CPU_CORES\":8}", nullptr},
    {"SELECT column_value metric, (SELECT value FROM v$sysstat WHERE name = column_value) "
       "value FROM TABLE(sys.ODCIVARCHAR2LIST('user commits', 'execute count')) ORDER BY 1",
     "execute count|221904117;user commits|18820431", nullptr},
    {"SELECT SUM(column_value) FROM TABLE(SYS.ODCINUMBERLIST(1, 2, 3))",
     "6", nullptr},
    {"SELECT d.name, i.instance_name, TO_CHAR(d.created, 'YYYY') created_year FROM v$database "
       "d CROSS JOIN v$instance i",
     "ORCL|orcl|2023", nullptr},
    {"SELECT 'tablespace ' || tablespace_name || ' is ' || ROUND(used_percent) || '% used' "
       "line FROM dba_tablespace_usage_metrics WHERE used_percent > 90",
     "tablespace APP_INDEX is 100% used;tablespace ARCHIVE_2019 is 99% used", nullptr},
    {"SELECT TO_CHAR(ROUND(SUM(bytes) / 1073741824, 1), 'FM999,990.0') || ' GB' total FROM "
       "dba_data_files",
     "10.1 GB", nullptr},
    {"SELECT COUNT(*) FROM v$session WHERE logon_time > SYSDATE - INTERVAL '1' HOUR",
     "0", nullptr},
    {"SELECT username FROM dba_users MINUS SELECT DISTINCT owner FROM dba_objects ORDER BY 1 "
       "FETCH FIRST 3 ROWS ONLY",
     "DBSNMP;OLD_BATCH;OUTLN", nullptr},
    {"SELECT sid, ROWNUM rn FROM (SELECT sid FROM v$session WHERE wait_class = 'Application' "
       "ORDER BY seconds_in_wait DESC) WHERE ROWNUM <= 3",
     "41|1;57|2;63|3", nullptr},
    {"SELECT s.sid, s.serial#, p.spid, s.status FROM v$session s, v$process p WHERE s.paddr = "
       "p.addr (+) AND s.username = 'HR'",
     "33|12093|31104|ACTIVE", nullptr},
    {"SELECT REGEXP_SUBSTR(program, '\\(([A-Z0-9]+)\\)', 1, 1, NULL, 1) process_name FROM "
       "v$session WHERE type = 'BACKGROUND' ORDER BY sid",
     "PMON;VKTM;DBW0;LGWR;CKPT;SMON", nullptr},
    {"SELECT INITCAP(LOWER(status)) status, LPAD(sid, 5, '0') sid FROM v$session WHERE sid IN "
       "(1, 12) ORDER BY sid",
     "Active|00001;Active|00012", nullptr},
    {"SELECT sid, serial# FROM v$session WHERE username = 'SCOTT' FOR UPDATE",
     "21|7781", nullptr},
    {"SELECT level, sid FROM v$session CONNECT BY PRIOR blocking_session = sid START WITH sid "
       "= 72",
     nullptr, "ORA-00933: SQL command not properly ended: the lab does not know CONNECT BY and START WITH (hierarchical queries)"},
    {"SELECT owner, SUM(bytes) FROM dba_segments GROUP BY ROLLUP (owner)",
     nullptr, "ORA-00933: SQL command not properly ended: the lab does not know GROUP BY ROLLUP, CUBE and GROUPING SETS"},
    {"SELECT sid, KEEP_VALUE FROM v$session MODEL DIMENSION BY (sid) MEASURES (0 keep_value) "
       "RULES ()",
     nullptr, "ORA-00933: SQL command not properly ended: the lab does not know MODEL"},
};

// Runs the table from top to bottom against one lab and compares text with text. The expected
// values depend on each other through the lab's data, which helps to judge a failure. SYSTEM, for
// example, has 900 MB of files with 8 MB free, so 892 MB or 935329792 bytes are used. The query on
// free space divides by the file size and expects 99.1 percent, while the one on usage metrics
// divides by the 34359721984 bytes the tablespace may grow to and expects 2.72. If just one of
// them fails, suspect the SQL translation before the data.
TEST(CorpusTest, EachQueryGivesItsRows) {
  // One lab serves the whole table, so an entry must not change what later ones read. The entries
  // are all SELECT statements, and the one with FOR UPDATE is expected to give its row like a
  // plain query. The blocked sessions show how closely entries are tied: 41 waits for 57, 57 for
  // 63 and 63 for 41, a ring without an end, while 72 waits for 85 and 85 for 94. So
  // final_blocking_session is expected for 72 and 85 alone, with 94 as the answer for both.
  OracleLab lab;
  // Counts queries that ran, not checks that passed: a query that runs but gives wrong rows is
  // counted as well.
  size_t answered = 0;
  // The checks in the loop are EXPECT and not ASSERT, so a failing query doesn't hide those after
  // it, and one run shows everything that a change to the lab or its dialect has broken. As the
  // loop gives no entry number, each check prints the SQL, which is what to search for in the
  // table.
  for (const CorpusQuery& query : kCorpus) {
    // Declared inside the loop so that each query starts with no rows. Otherwise rows left by the
    // query before could reach the comparison when this one fails.
    Rows rows;
    // Fresh for each query for the same reason: an old message must not pass for the refusal of
    // this one.
    std::string error;
    // The result is kept in a variable because it is used for the count and again by whichever
    // branch checks it, and the query should run once.
    const bool ran = lab.Run(query.sql, &rows, &error);
    // A bool adds as 0 or 1. This stands before the checks so that the count covers both kinds of
    // entry.
    answered += ran;
    // Tests the pointer and not the text, since "" is a valid expectation. The query for INVALID
    // objects has "" and is checked here as one that must succeed without rows; a test for
    // emptiness would send it to the branch for refusals.
    if (query.rows != nullptr) {
      // Prints the lab's error with the query, because the comparison below would only show that
      // rows are missing. A query that fails where rows are expected is reported by both checks,
      // and this first report has the cause. One that expects no rows may be reported by this
      // check alone, which is why success is checked separately from the rows.
      EXPECT_TRUE(ran) << query.sql << "\n  " << error;
      // The comparison is exact, so row order, number format and the text for a missing value all
      // count. A query with several rows therefore needs an ORDER BY that settles their order.
      // Numbers drop trailing zeros: SYSAUX uses 1169162240 of 34359721984 bytes, which rounds to
      // 3.40 percent and is written 3.4. A missing username shows as NULL, as for session 3 in the
      // query on pga_alloc_mem. SUBSTR counts characters and not bytes, so the 40 characters cut
      // from the first v$sqlarea statement count each Chinese character as one.
      EXPECT_EQ(Flat(rows), query.rows) << query.sql;
    } else {
      // Fails as soon as the lab learns a construct listed as refused. The entry then needs its
      // rows filled in and its error set to nullptr, which moves it to the other branch.
      EXPECT_FALSE(ran) << query.sql;
      // Compares the full text, so rewording a refusal in the lab means changing it here too. The
      // part after the second colon is what tells a user which construct to avoid: CONNECT BY and
      // START WITH for the query on blocking sessions, ROLLUP, CUBE and GROUPING SETS for the one
      // on segments, and MODEL for the last.
      EXPECT_EQ(error, query.error) << query.sql;
    }
  }
  // Printed whether or not checks failed. When everything passes, the first number is the size of
  // the table less its three refusals. A refused query that begins to run raises it by one
  // although the test fails, so read it as a measure of coverage and not of success.
  std::cout << "corpus: " << answered << " of " << std::size(kCorpus) << " queries answer\n";
  // Puts the count into the test report that GoogleTest can write, where a script can follow it
  // from run to run without reading the console output. The cast is there because the count is a
  // size_t and the property takes an int; the table is far too small for it to overflow.
  RecordProperty("answered", static_cast<int>(answered));
  // Recorded beside the answered count so that a rise in that count can be told from a mere growth
  // of the table. std::size takes the number from the array itself, so a new entry needs no change
  // here.
  RecordProperty("queries", static_cast<int>(std::size(kCorpus)));
}

}  // namespace
}  // namespace agenthost
