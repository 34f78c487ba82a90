-- The statements the plug-in sends, exactly as it sends it, each with the
-- SQLite statement over the lab's tables that answered it before the lab
-- translated Oracle SQL, written by hand. The tests check the translations
-- against them. In an Oracle text each %d stands for a signed decimal
-- integer; the n-th of them is bound to parameter ?n of the SQLite statement.

CREATE TABLE plugin_statement (
  oracle_text TEXT PRIMARY KEY,
  sqlite_text TEXT NOT NULL
);

-- mf_GetConnectionInfo
INSERT INTO plugin_statement VALUES (
'select count(username) as connect_num,count(distinct username) as active_user from v$session where username is not null',
'SELECT count(username) AS CONNECT_NUM, count(DISTINCT username) AS ACTIVE_USER
  FROM v$session WHERE username IS NOT NULL');

-- mf_GetTablespaceInfo, release 10 and later: permanent, temporary and undo tablespaces. Its five pieces are joined by tabs.
INSERT INTO plugin_statement VALUES (
'SELECT d.tablespace_name,NVL(a.bytes/1024/1024,0) as total_space,ROUND(NVL(a.bytes-NVL(f.bytes,0),0)/1024/1024,2) as used_space,ROUND(NVL((1-(NVL(a.bytes,0)-NVL(f.bytes,0))/a.bytes)*100,0),2) as free_pct,ROUND(NVL(f.bytes,0)/1024/1024,2) as free_space,d.status as online_status,a.count,d.contents,d.extent_management,d.segment_space_management FROM sys.dba_tablespaces d,(select tablespace_name,sum(bytes) bytes,count(file_id) count from dba_data_files group by tablespace_name) a,(select tablespace_name, sum(bytes) bytes from dba_free_space group by  tablespace_name) f WHERE d.tablespace_name = a.tablespace_name(+) AND d.tablespace_name = f.tablespace_name(+) AND NOT d.contents LIKE ''UNDO'' AND NOT' || char(9) ||
  '(d.extent_management like ''LOCAL'' AND d.contents like ''TEMPORARY'') UNION ALL SELECT d.tablespace_name,NVL(a.bytes / 1024 / 1024, 0),ROUND(NVL(t.bytes, 0) / 1024 / 1024, 2),ROUND(NVL((1-NVL(t.bytes, 0) / a.bytes) * 100, 0),2),ROUND(NVL(a.bytes, 0) / 1024 / 1024 - NVL(t.bytes, 0) / 1024 / 1024,2), d.status,a.count,d.contents,d.extent_management,d.segment_space_management FROM sys.dba_tablespaces d,(select tablespace_name, sum(bytes) bytes, count(file_id) count from dba_temp_files group by tablespace_name) a,(select ss.tablespace_name, sum((ss.used_blocks * 8192)) bytes from gv$sort_segment ss group by ss.tablespace_name) t' || char(9) ||
  'WHERE d.tablespace_name = a.tablespace_name(+) AND d.tablespace_name = t.tablespace_name(+) AND d.extent_management like ''LOCAL'' AND d.contents like ''TEMPORARY'' UNION ALL SELECT d.tablespace_name,NVL(a.bytes / 1024 / 1024, 0),ROUND(NVL(u.bytes, 0) / 1024 / 1024,2),ROUND(NVL((1-NVL(u.bytes, 0) / a.bytes)*100, 0),2),ROUND(NVL(a.bytes - NVL(u.bytes, 0), 0) / 1024 / 1024,2),d.status,a.count,d.contents,d.extent_management,d.segment_space_management FROM sys.dba_tablespaces d,(SELECT tablespace_name, SUM(bytes) bytes, COUNT(file_id) count FROM dba_data_files GROUP BY tablespace_name) a,(SELECT tablespace_name, SUM(bytes) bytes FROM dba_undo_extents WHERE status IN (''ACTIVE'', ''UNEXPIRED'')' || char(9) ||
  'GROUP BY tablespace_name) u' || char(9) ||
  'WHERE d.tablespace_name = a.tablespace_name(+) AND d.tablespace_name = u.tablespace_name(+) AND d.contents LIKE ''UNDO'' ORDER BY 1',
'SELECT d.tablespace_name AS TABLESPACE_NAME,
       coalesce(a.bytes / 1048576.0, 0) AS TOTAL_SPACE,
       round(coalesce(a.bytes - coalesce(f.bytes, 0), 0) / 1048576.0, 2) AS USED_SPACE,
       round(coalesce((1 - (coalesce(a.bytes, 0) - coalesce(f.bytes, 0)) * 1.0 / a.bytes) * 100, 0), 2) AS FREE_PCT,
       round(coalesce(f.bytes, 0) / 1048576.0, 2) AS FREE_SPACE,
       d.status AS ONLINE_STATUS, a.count AS COUNT, d.contents AS CONTENTS,
       d.extent_management AS EXTENT_MANAGEMENT,
       d.segment_space_management AS SEGMENT_SPACE_MANAGEMENT
  FROM dba_tablespaces d
  LEFT JOIN (SELECT tablespace_name, sum(bytes) AS bytes, count(file_id) AS count
               FROM dba_data_files GROUP BY tablespace_name) a
    ON a.tablespace_name = d.tablespace_name
  LEFT JOIN (SELECT tablespace_name, sum(bytes) AS bytes
               FROM dba_free_space GROUP BY tablespace_name) f
    ON f.tablespace_name = d.tablespace_name
 WHERE d.contents NOT LIKE ''UNDO''
   AND NOT (d.extent_management LIKE ''LOCAL'' AND d.contents LIKE ''TEMPORARY'')
UNION ALL
SELECT d.tablespace_name,
       coalesce(a.bytes / 1048576.0, 0),
       round(coalesce(t.bytes, 0) / 1048576.0, 2),
       round(coalesce((1 - coalesce(t.bytes, 0) * 1.0 / a.bytes) * 100, 0), 2),
       round(coalesce(a.bytes, 0) / 1048576.0 - coalesce(t.bytes, 0) / 1048576.0, 2),
       d.status, a.count, d.contents, d.extent_management, d.segment_space_management
  FROM dba_tablespaces d
  LEFT JOIN (SELECT tablespace_name, sum(bytes) AS bytes, count(file_id) AS count
               FROM dba_temp_files GROUP BY tablespace_name) a
    ON a.tablespace_name = d.tablespace_name
  LEFT JOIN (SELECT tablespace_name, sum(used_blocks * 8192) AS bytes
               FROM gv$sort_segment GROUP BY tablespace_name) t
    ON t.tablespace_name = d.tablespace_name
 WHERE d.extent_management LIKE ''LOCAL'' AND d.contents LIKE ''TEMPORARY''
UNION ALL
SELECT d.tablespace_name,
       coalesce(a.bytes / 1048576.0, 0),
       round(coalesce(u.bytes, 0) / 1048576.0, 2),
       round(coalesce((1 - coalesce(u.bytes, 0) * 1.0 / a.bytes) * 100, 0), 2),
       round(coalesce(a.bytes - coalesce(u.bytes, 0), 0) / 1048576.0, 2),
       d.status, a.count, d.contents, d.extent_management, d.segment_space_management
  FROM dba_tablespaces d
  LEFT JOIN (SELECT tablespace_name, sum(bytes) AS bytes, count(file_id) AS count
               FROM dba_data_files GROUP BY tablespace_name) a
    ON a.tablespace_name = d.tablespace_name
  LEFT JOIN (SELECT tablespace_name, sum(bytes) AS bytes
               FROM dba_undo_extents WHERE status IN (''ACTIVE'', ''UNEXPIRED'')
              GROUP BY tablespace_name) u
    ON u.tablespace_name = d.tablespace_name
 WHERE d.contents LIKE ''UNDO''
 ORDER BY 1');

-- mf_GetTablespaceInfo, releases 1 to 9
INSERT INTO plugin_statement VALUES (
'select c.tablespace_name, ''-'' as online_status, c.phywrts, c.phyrds, c.writetim, c.readtim, c.avgiotim, c.total_space, (c.total_space-d.free_space) as used_space, d.free_space, (c.total_blocks-d.free_blocks) as used_blocks , d.free_blocks, case(c.total_space) when 0 then 0 else round(100*(d.free_space/c.total_space),2) end as free_pct from (select sum(a.phywrts) phywrts, sum(a.phyrds) phyrds, sum(a.writetim) writetim, sum(a.readtim) readtim, sum(a.avgiotim) avgiotim, round(sum(b.bytes)/1024/1024,2) as total_space, sum(b.blocks) total_blocks, b.tablespace_name from v$filestat a, dba_data_files b where a.file#=b.file_id group by b.tablespace_name) c,(select round(sum(bytes)/1024/1024,2) as free_space, sum(blocks) free_blocks, tablespace_name from dba_free_space group by tablespace_name) d where c.tablespace_name=d.tablespace_name',
'SELECT c.tablespace_name AS TABLESPACE_NAME, ''-'' AS ONLINE_STATUS,
       c.phywrts AS PHYWRTS, c.phyrds AS PHYRDS, c.writetim AS WRITETIM,
       c.readtim AS READTIM, c.avgiotim AS AVGIOTIM, c.total_space AS TOTAL_SPACE,
       c.total_space - d.free_space AS USED_SPACE, d.free_space AS FREE_SPACE,
       c.total_blocks - d.free_blocks AS USED_BLOCKS, d.free_blocks AS FREE_BLOCKS,
       CASE c.total_space WHEN 0 THEN 0
            ELSE round(100 * (d.free_space / c.total_space), 2) END AS FREE_PCT
  FROM (SELECT sum(a.phywrts) AS phywrts, sum(a.phyrds) AS phyrds,
               sum(a.writetim) AS writetim, sum(a.readtim) AS readtim,
               sum(a.avgiotim) AS avgiotim,
               round(sum(b.bytes) / 1048576.0, 2) AS total_space,
               sum(b.blocks) AS total_blocks, b.tablespace_name
          FROM v$filestat a, dba_data_files b
         WHERE a."file#" = b.file_id GROUP BY b.tablespace_name) c,
       (SELECT round(sum(bytes) / 1048576.0, 2) AS free_space,
               sum(blocks) AS free_blocks, tablespace_name
          FROM dba_free_space GROUP BY tablespace_name) d
 WHERE c.tablespace_name = d.tablespace_name');

-- mf_GetDataFile, release 10 and later
INSERT INTO plugin_statement VALUES (
'select tablespace_name, file_name, online_status,phywrts, phyrds, writetim, readtim, avgiotim from v$filestat,dba_data_files where file#=relative_fno',
'SELECT tablespace_name AS TABLESPACE_NAME, file_name AS FILE_NAME,
       online_status AS ONLINE_STATUS, phywrts AS PHYWRTS, phyrds AS PHYRDS,
       writetim AS WRITETIM, readtim AS READTIM, avgiotim AS AVGIOTIM
  FROM v$filestat, dba_data_files WHERE "file#" = relative_fno');

-- mf_GetDataFile, releases 1 to 9
INSERT INTO plugin_statement VALUES (
'select tablespace_name, file_name, ''-'' as online_status,phywrts, phyrds, writetim, readtim, avgiotim from v$filestat,dba_data_files where file#=relative_fno',
'SELECT tablespace_name AS TABLESPACE_NAME, file_name AS FILE_NAME,
       ''-'' AS ONLINE_STATUS, phywrts AS PHYWRTS, phyrds AS PHYRDS,
       writetim AS WRITETIM, readtim AS READTIM, avgiotim AS AVGIOTIM
  FROM v$filestat, dba_data_files WHERE "file#" = relative_fno');

-- mf_GetDatabase
INSERT INTO plugin_statement VALUES (
'select name,to_char(created, ''YYYY-MM-DD HH24:MI:SS'') as created,log_mode,controlfile_type,open_mode,protection_mode,protection_level,database_role,switchover_status,guard_status from v$database',
'SELECT name AS NAME, strftime(''%Y-%m-%d %H:%M:%S'', created) AS CREATED,
       log_mode AS LOG_MODE, controlfile_type AS CONTROLFILE_TYPE,
       open_mode AS OPEN_MODE, protection_mode AS PROTECTION_MODE,
       protection_level AS PROTECTION_LEVEL, database_role AS DATABASE_ROLE,
       switchover_status AS SWITCHOVER_STATUS, guard_status AS GUARD_STATUS
  FROM v$database');

-- mf_GetBufferHit
INSERT INTO plugin_statement VALUES (
'select round(100*(1-c.value/(a.value+b.value)),2) as buffer_hits from v$sysstat a,v$sysstat b,v$sysstat c where a.name=''db block gets'' and b.name=''consistent gets'' and c.name=''physical reads''',
'SELECT round(100 * (1 - c.value * 1.0 / (a.value + b.value)), 2) AS BUFFER_HITS
  FROM v$sysstat a, v$sysstat b, v$sysstat c
 WHERE a.name = ''db block gets'' AND b.name = ''consistent gets'' AND c.name = ''physical reads''');

-- mf_GetDDHit
INSERT INTO plugin_statement VALUES (
'select round(100*(sum(gets-getmisses-usage-fixed)/sum(gets)),2) as ddHits from v$rowcache',
'SELECT round(100 * (sum(gets - getmisses - usage - fixed) * 1.0 / sum(gets)), 2) AS DDHITS
  FROM v$rowcache');

-- mf_GetLibHit
INSERT INTO plugin_statement VALUES (
'select round(100*(sum(pins-reloads)/sum(pins)),2) as libHits from v$librarycache',
'SELECT round(100 * (sum(pins - reloads) * 1.0 / sum(pins)), 2) AS LIBHITS
  FROM v$librarycache');

-- mf_GetSGAInfo
INSERT INTO plugin_statement VALUES (
'select pool as name, round(sum(bytes)/1024/1024,2) bytes from v$sgastat where pool is not null group by pool union select name, round(bytes/1024/1024,2) from v$sgastat where pool is null union select ''total size'',round(sum(value)/1024/1024,2) from v$sga',
'SELECT pool AS NAME, round(sum(bytes) / 1048576.0, 2) AS BYTES
  FROM v$sgastat WHERE pool IS NOT NULL GROUP BY pool
UNION
SELECT name, round(bytes / 1048576.0, 2) FROM v$sgastat WHERE pool IS NULL
UNION
SELECT ''total size'', round(sum(value) / 1048576.0, 2) FROM v$sga');

-- mf_GetSegmentInfo
INSERT INTO plugin_statement VALUES (
'select a.tablespace_name, a.segment_name, a.status, nvl(a.pct_increase,0) pct_increase, a.min_extents, a.max_extents, round(a.initial_extent/1024/1024,2) as initial_extent, nvl(a.next_extent,0) next_extent, round(b.rssize/1024/1024,2) as cur_size,b.wraps,b.shrinks,b.extents,round(b.hwmsize/1024/1024,2) as hwmsize,case(b.gets) when 0 then 100 else round((b.gets-b.waits)/b.gets*100,2) end as hits_ratio from dba_rollback_segs a, v$rollstat b, v$rollname c where a.segment_name=c.name and b.usn=c.usn and a.segment_name=''SYSTEM''',
'SELECT a.tablespace_name AS TABLESPACE_NAME, a.segment_name AS SEGMENT_NAME,
       a.status AS STATUS, coalesce(a.pct_increase, 0) AS PCT_INCREASE,
       a.min_extents AS MIN_EXTENTS, a.max_extents AS MAX_EXTENTS,
       round(a.initial_extent / 1048576.0, 2) AS INITIAL_EXTENT,
       coalesce(a.next_extent, 0) AS NEXT_EXTENT,
       round(b.rssize / 1048576.0, 2) AS CUR_SIZE, b.wraps AS WRAPS,
       b.shrinks AS SHRINKS, b.extents AS EXTENTS,
       round(b.hwmsize / 1048576.0, 2) AS HWMSIZE,
       CASE b.gets WHEN 0 THEN 100
            ELSE round((b.gets - b.waits) * 1.0 / b.gets * 100, 2) END AS HITS_RATIO
  FROM dba_rollback_segs a, v$rollstat b, v$rollname c
 WHERE a.segment_name = c.name AND b.usn = c.usn AND a.segment_name = ''SYSTEM''');

-- mf_GetSession
INSERT INTO plugin_statement VALUES (
'select a.sid,a.status,a.machine,nvl(a.username,''-'') username, nvl(a.osuser, ''-'') as osuser, nvl(a.program, ''-'') as program, a.state, a.event, b.spid, round(b.pga_used_mem/1024,2) used_memory,c.value cpu_used,d.physical_reads,d.consistent_gets logical_reads, to_char(a.logon_time, ''YYYY-MM-DD HH24:MI:SS'') as logon_time from v$session a,v$process b,v$sesstat c,v$sess_io d where a.paddr=b.addr and a.sid=c.sid and a.sid=d.sid and c.sid=d.sid and c.statistic#=12',
'SELECT a.sid AS SID, a.status AS STATUS, a.machine AS MACHINE,
       coalesce(a.username, ''-'') AS USERNAME, coalesce(a.osuser, ''-'') AS OSUSER,
       coalesce(a.program, ''-'') AS PROGRAM, a.state AS STATE, a.event AS EVENT,
       b.spid AS SPID, round(b.pga_used_mem / 1024.0, 2) AS USED_MEMORY,
       c.value AS CPU_USED, d.physical_reads AS PHYSICAL_READS,
       d.consistent_gets AS LOGICAL_READS,
       strftime(''%Y-%m-%d %H:%M:%S'', a.logon_time) AS LOGON_TIME
  FROM v$session a, v$process b, v$sesstat c, v$sess_io d
 WHERE a.paddr = b.addr AND a.sid = c.sid AND a.sid = d.sid AND c.sid = d.sid
   AND c."statistic#" = 12');

-- mf_GetLockDetail
INSERT INTO plugin_statement VALUES (
'select /*+ rule */ decode(l.lmode,1,''null'',2,''SS'',3,''SX'',4,''S'',5,''SSX'',6,''X'',0,''none'') lmode, l.sid, l.id1, l.id2, l.request, decode(l.block,0,''Not Blocking'',1,''Blocking'',''Global'') block, l.type, l.ctime from v$lock l',
'SELECT CASE l.lmode WHEN 1 THEN ''null'' WHEN 2 THEN ''SS'' WHEN 3 THEN ''SX'' WHEN 4 THEN ''S'' WHEN 5 THEN ''SSX'' WHEN 6 THEN ''X'' WHEN 0 THEN ''none'' END AS LMODE,
       l.sid AS SID, l.id1 AS ID1, l.id2 AS ID2, l.request AS REQUEST,
       CASE l.block WHEN 0 THEN ''Not Blocking'' WHEN 1 THEN ''Blocking'' ELSE ''Global'' END AS BLOCK,
       l.type AS TYPE, l.ctime AS CTIME
  FROM v$lock l');

-- mf_GetLockInfo
INSERT INTO plugin_statement VALUES (
'select /*+ rule */ type, count(type) count from v$lock group by type',
'SELECT type AS TYPE, count(type) AS COUNT FROM v$lock GROUP BY type');

-- mf_GetLockObject, release 10 and later
INSERT INTO plugin_statement VALUES (
'select distinct NVL(lo.xidusn,0) xidusn,NVL(lo.xidslot,0) xidslot,NVL(lo.xidsqn,0) xidsqn,NVL(lo.object_id,0) object_id,NVL(lo.session_id,0) session_id,NVL(lo.oracle_username,'' '') oracle_username,NVL(lo.os_user_name,'' '') os_user_name,NVL(lo.process,'' '') process,decode(NVL(lo.locked_mode,1),1,''null'',2,''SS'',3,''SX'',4,''S'',5,''SSX'',6,''X'',0,''none'') locked_mode,NVL(do.object_type,'' '') object_type,NVL(do.object_name,'' '') object_name,l.CTIME wait_time,NVL(sw.event,'' '') event, NVL(ss.SQL_ID,'' '') sqlid, l.TYPE locktype from dba_objects do, v$session_wait sw, v$locked_object lo, v$lock l, v$session ss where lo.session_id = sw.sid and ss.sid = sw.sid and lo.session_id = l.sid and do.object_id = lo.object_id',
'SELECT DISTINCT coalesce(lo.xidusn, 0) AS XIDUSN, coalesce(lo.xidslot, 0) AS XIDSLOT,
       coalesce(lo.xidsqn, 0) AS XIDSQN, coalesce(lo.object_id, 0) AS OBJECT_ID,
       coalesce(lo.session_id, 0) AS SESSION_ID,
       coalesce(lo.oracle_username, '' '') AS ORACLE_USERNAME,
       coalesce(lo.os_user_name, '' '') AS OS_USER_NAME, coalesce(lo.process, '' '') AS PROCESS,
       CASE coalesce(lo.locked_mode, 1) WHEN 1 THEN ''null'' WHEN 2 THEN ''SS'' WHEN 3 THEN ''SX'' WHEN 4 THEN ''S'' WHEN 5 THEN ''SSX'' WHEN 6 THEN ''X'' WHEN 0 THEN ''none'' END AS LOCKED_MODE,
       coalesce(o.object_type, '' '') AS OBJECT_TYPE, coalesce(o.object_name, '' '') AS OBJECT_NAME,
       l.ctime AS WAIT_TIME, coalesce(sw.event, '' '') AS EVENT, coalesce(ss.sql_id, '' '') AS SQLID, l.type AS LOCKTYPE
  FROM dba_objects o, v$session_wait sw, v$locked_object lo, v$lock l, v$session ss
 WHERE lo.session_id = sw.sid AND ss.sid = sw.sid AND lo.session_id = l.sid
   AND o.object_id = lo.object_id');

-- mf_GetLockObject, releases 1 to 9
INSERT INTO plugin_statement VALUES (
'select distinct NVL(lo.xidusn,0) xidusn,NVL(lo.xidslot,0) xidslot,NVL(lo.xidsqn,0) xidsqn,NVL(lo.object_id,0) object_id,NVL(lo.session_id,0) session_id,NVL(lo.oracle_username,'' '') oracle_username,NVL(lo.os_user_name,'' '') os_user_name,NVL(lo.process,'' '') process,decode(NVL(lo.locked_mode,1),1,''null'',2,''SS'',3,''SX'',4,''S'',5,''SSX'',6,''X'',0,''none'') locked_mode,NVL(do.object_type,'' '') object_type,NVL(do.object_name,'' '') object_name,l.CTIME wait_time,NVL(sw.event,'' '') event, l.TYPE locktype from dba_objects do, v$session_wait sw, v$locked_object lo, v$lock l, v$session ss where lo.session_id = sw.sid and ss.sid = sw.sid and lo.session_id = l.sid and do.object_id = lo.object_id',
'SELECT DISTINCT coalesce(lo.xidusn, 0) AS XIDUSN, coalesce(lo.xidslot, 0) AS XIDSLOT,
       coalesce(lo.xidsqn, 0) AS XIDSQN, coalesce(lo.object_id, 0) AS OBJECT_ID,
       coalesce(lo.session_id, 0) AS SESSION_ID,
       coalesce(lo.oracle_username, '' '') AS ORACLE_USERNAME,
       coalesce(lo.os_user_name, '' '') AS OS_USER_NAME, coalesce(lo.process, '' '') AS PROCESS,
       CASE coalesce(lo.locked_mode, 1) WHEN 1 THEN ''null'' WHEN 2 THEN ''SS'' WHEN 3 THEN ''SX'' WHEN 4 THEN ''S'' WHEN 5 THEN ''SSX'' WHEN 6 THEN ''X'' WHEN 0 THEN ''none'' END AS LOCKED_MODE,
       coalesce(o.object_type, '' '') AS OBJECT_TYPE, coalesce(o.object_name, '' '') AS OBJECT_NAME,
       l.ctime AS WAIT_TIME, coalesce(sw.event, '' '') AS EVENT, l.type AS LOCKTYPE
  FROM dba_objects o, v$session_wait sw, v$locked_object lo, v$lock l, v$session ss
 WHERE lo.session_id = sw.sid AND ss.sid = sw.sid AND lo.session_id = l.sid
   AND o.object_id = lo.object_id');

-- mf_GetCpuRatio, release 10 and later
INSERT INTO plugin_statement VALUES (
'select a.value*100/(a.value+b.value) as cpuRatio from v$osstat a, v$osstat b where a.STAT_NAME=''BUSY_TICKS'' and b.STAT_NAME=''IDLE_TICKS''',
'SELECT a.value * 100.0 / (a.value + b.value) AS CPURATIO
  FROM v$osstat a, v$osstat b
 WHERE a.stat_name = ''BUSY_TICKS'' AND b.stat_name = ''IDLE_TICKS''');

-- mf_GetCpuRatio, releases 1 to 9: Oracle names the unaliased column by its expression
INSERT INTO plugin_statement VALUES (
'select a.value/b.value+c.value from v$sysstat a, v$sysstat b, v$sysstat c where lower(a.name)=''cpu used by this session'' and lower(b.name)=''os user level cpu time'' and lower(c.name)=''os system call cpu time''',
'SELECT a.value * 1.0 / b.value + c.value AS "A.VALUE/B.VALUE+C.VALUE"
  FROM v$sysstat a, v$sysstat b, v$sysstat c
 WHERE lower(a.name) = ''cpu used by this session'' AND lower(b.name) = ''os user level cpu time''
   AND lower(c.name) = ''os system call cpu time''');

-- mf_GetInstance
INSERT INTO plugin_statement VALUES (
'select INSTANCE_NUMBER,INSTANCE_NAME,HOST_NAME,VERSION,to_char(startup_time,''YYYY-MM-DD HH24:MI:SS'') as STARTUP_TIME,STATUS,PARALLEL,THREAD#,ARCHIVER,LOGINS,SHUTDOWN_PENDING,DATABASE_STATUS,INSTANCE_ROLE,ACTIVE_STATE,BLOCKED from v$instance',
'SELECT instance_number AS INSTANCE_NUMBER, instance_name AS INSTANCE_NAME,
       host_name AS HOST_NAME, version AS VERSION,
       strftime(''%Y-%m-%d %H:%M:%S'', startup_time) AS STARTUP_TIME, status AS STATUS,
       parallel AS PARALLEL, "thread#" AS "THREAD#", archiver AS ARCHIVER, logins AS LOGINS,
       shutdown_pending AS SHUTDOWN_PENDING, database_status AS DATABASE_STATUS,
       instance_role AS INSTANCE_ROLE, active_state AS ACTIVE_STATE, blocked AS BLOCKED
  FROM v$instance');

-- mf_GetDLSession: who waits for whom
INSERT INTO plugin_statement VALUES (
'select waiting_session, holding_session from dba_waiters where waiting_session != holding_session',
'SELECT waiting_session AS WAITING_SESSION, holding_session AS HOLDING_SESSION
  FROM dba_waiters WHERE waiting_session != holding_session');

-- mf_GetTopSqlInfo: sharable memory
INSERT INTO plugin_statement VALUES (
'SELECT * FROM (SELECT sql_text,sharable_mem, executions, module,sql_id FROM V$SQLAREA WHERE sharable_mem > 1048576 ORDER BY sharable_mem DESC) WHERE rownum <= 10',
'SELECT sql_text AS SQL_TEXT, sharable_mem AS SHARABLE_MEM, executions AS EXECUTIONS, module AS MODULE,
       sql_id AS SQL_ID
  FROM v$sqlarea WHERE sharable_mem > 1048576 ORDER BY sharable_mem DESC LIMIT 10');

-- mf_GetTopSqlInfo: disk reads
INSERT INTO plugin_statement VALUES (
'SELECT * FROM (SELECT sql_text,disk_reads, executions,module,sql_id FROM V$SQLAREA WHERE disk_reads > 1000 ORDER BY disk_reads DESC) WHERE rownum <= 10',
'SELECT sql_text AS SQL_TEXT, disk_reads AS DISK_READS, executions AS EXECUTIONS, module AS MODULE,
       sql_id AS SQL_ID
  FROM v$sqlarea WHERE disk_reads > 1000 ORDER BY disk_reads DESC LIMIT 10');

-- mf_GetTopSqlInfo: buffer gets
INSERT INTO plugin_statement VALUES (
'SELECT * FROM (SELECT sql_text,buffer_gets, executions,module,sql_id FROM V$SQLAREA WHERE buffer_gets > 10000 ORDER BY buffer_gets DESC) WHERE rownum <= 10',
'SELECT sql_text AS SQL_TEXT, buffer_gets AS BUFFER_GETS, executions AS EXECUTIONS, module AS MODULE,
       sql_id AS SQL_ID
  FROM v$sqlarea WHERE buffer_gets > 10000 ORDER BY buffer_gets DESC LIMIT 10');

-- mf_KillSession
INSERT INTO plugin_statement VALUES (
'alter system kill session ''%d,%d'' immediate',
'INSERT INTO lab_kill_session (sid, "serial#") VALUES (?1, ?2)');

-- mf_KillLockedObject: the serial number of a session
INSERT INTO plugin_statement VALUES (
'select SID, SERIAL#, USERNAME from  v$session where SID = %d',
'SELECT sid AS SID, "serial#" AS "SERIAL#", username AS USERNAME
  FROM v$session WHERE sid = ?1');

-- mf_KillLockedObject
INSERT INTO plugin_statement VALUES (
'alter system kill session ''%d,%d''',
'INSERT INTO lab_kill_session (sid, "serial#") VALUES (?1, ?2)');

-- mf_GetDLSession: one session's details; utl_inaddr answers for the database host
INSERT INTO plugin_statement VALUES (
'select b.sid, b.serial#, nvl(c.spid, -1) as spid, nvl(b.username, '' '') as username, nvl(b.machine, '' '') as machine, nvl(b.program, '' '') as program, nvl(a.sql_text, '' '') as sql_text, b.status, utl_inaddr.get_host_name as host_name, utl_inaddr.get_host_address as host_address from v$process c, v$sqlarea a, v$session b where b.paddr = c.addr(+) and b.sql_id = a.sql_id(+) and b.sid = %d',
'SELECT b.sid AS SID, b."serial#" AS "SERIAL#", coalesce(c.spid, -1) AS SPID,
       coalesce(b.username, '' '') AS USERNAME, coalesce(b.machine, '' '') AS MACHINE,
       coalesce(b.program, '' '') AS PROGRAM, coalesce(a.sql_text, '' '') AS SQL_TEXT,
       b.status AS STATUS,
       (SELECT host_name FROM lab_utl_inaddr) AS HOST_NAME,
       (SELECT host_address FROM lab_utl_inaddr) AS HOST_ADDRESS
  FROM v$session b
  LEFT JOIN v$process c ON b.paddr = c.addr
  LEFT JOIN v$sqlarea a ON b.sql_id = a.sql_id
 WHERE b.sid = ?1');
