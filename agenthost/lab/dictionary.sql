-- The dictionary that monitoring reads: views over the seed's base tables,
-- so that every view tells the same instance. Columns are named in upper
-- case, as Oracle names them; every V$ view is also a GV$ view of
-- instance 1 (at the end).

CREATE VIEW dual AS SELECT 'X' AS DUMMY;

-- Sessions, processes, statistics ---------------------------------------------

CREATE VIEW v$version AS
SELECT 'Oracle Database 19c Enterprise Edition Release ' || version || ' - Production' AS BANNER,
       'Oracle Database 19c Enterprise Edition Release ' || version || ' - Production' || char(10) ||
         'Version ' || version_full AS BANNER_FULL,
       'Oracle Database 19c Enterprise Edition Release ' || version || ' - Production' AS BANNER_LEGACY,
       0 AS CON_ID
  FROM v$instance;

CREATE VIEW v$parameter AS
SELECT "NUM", name AS NAME, type AS TYPE, value AS VALUE, value AS DISPLAY_VALUE,
       isdefault AS ISDEFAULT, 'FALSE' AS ISSES_MODIFIABLE, 'IMMEDIATE' AS ISSYS_MODIFIABLE,
       'FALSE' AS ISMODIFIED, 'FALSE' AS ISDEPRECATED, description AS DESCRIPTION, 0 AS CON_ID
  FROM lab_parameter
UNION ALL
SELECT 100, 'sga_max_size', 6, CAST(sum(value) AS TEXT), CAST(sum(value) AS TEXT), 'TRUE', 'FALSE',
       'FALSE', 'FALSE', 'FALSE', 'max total SGA size', 0
  FROM v$sga
UNION ALL
SELECT 101, 'db_block_size', 3, CAST(block_size AS TEXT), CAST(block_size AS TEXT), 'FALSE', 'FALSE',
       'FALSE', 'FALSE', 'FALSE', 'Size of database block in bytes', 0
  FROM dba_tablespaces WHERE tablespace_name = 'SYSTEM'
UNION ALL
SELECT 102, 'db_name', 2, name, name, 'FALSE', 'FALSE', 'FALSE', 'FALSE', 'FALSE',
       'database name specified in CREATE DATABASE', 0
  FROM v$database
UNION ALL
SELECT 103, 'instance_name', 2, instance_name, instance_name, 'FALSE', 'FALSE', 'FALSE', 'FALSE',
       'FALSE', 'instance name supported by the instance', 0
  FROM v$instance;

CREATE VIEW v$system_parameter AS SELECT * FROM v$parameter;

CREATE VIEW v$nls_parameters AS
SELECT 'NLS_LANGUAGE' AS PARAMETER, 'SIMPLIFIED CHINESE' AS VALUE, 0 AS CON_ID
UNION ALL SELECT 'NLS_TERRITORY', 'CHINA', 0
UNION ALL SELECT 'NLS_CHARACTERSET', 'ZHS16GBK', 0
UNION ALL SELECT 'NLS_NCHAR_CHARACTERSET', 'AL16UTF16', 0
UNION ALL SELECT 'NLS_DATE_FORMAT', 'YYYY-MM-DD HH24:MI:SS', 0
UNION ALL SELECT 'NLS_NUMERIC_CHARACTERS', '.,', 0;

CREATE VIEW v$resource_limit AS
SELECT r.resource_name AS RESOURCE_NAME,
       coalesce(r.current_utilization,
                CASE r.resource_name
                  WHEN 'processes' THEN (SELECT count(*) FROM v$process)
                  WHEN 'sessions' THEN (SELECT count(*) FROM v$session)
                  WHEN 'enqueue_locks' THEN (SELECT count(*) FROM v$lock)
                  WHEN 'transactions' THEN (SELECT count(*) FROM lab_lock WHERE type = 'TX' AND lmode = 6)
                END) AS CURRENT_UTILIZATION,
       max(r.max_utilization,
           coalesce(r.current_utilization,
                    CASE r.resource_name
                      WHEN 'processes' THEN (SELECT count(*) FROM v$process)
                      WHEN 'sessions' THEN (SELECT count(*) FROM v$session)
                      WHEN 'enqueue_locks' THEN (SELECT count(*) FROM v$lock)
                      WHEN 'transactions' THEN (SELECT count(*) FROM lab_lock WHERE type = 'TX' AND lmode = 6)
                    END)) AS MAX_UTILIZATION,
       r.initial_allocation AS INITIAL_ALLOCATION, r.limit_value AS LIMIT_VALUE,
       0 AS CON_ID
  FROM lab_resource_limit r;

CREATE VIEW v$system_wait_class AS
SELECT wait_class_id AS WAIT_CLASS_ID, "WAIT_CLASS#", wait_class AS WAIT_CLASS,
       total_waits AS TOTAL_WAITS, time_waited AS TIME_WAITED, total_waits_fg AS TOTAL_WAITS_FG,
       time_waited_fg AS TIME_WAITED_FG, 0 AS CON_ID
  FROM lab_system_wait_class;

-- The last minute by wait class: the sessions waiting now in each class are
-- its average waiters.
CREATE VIEW v$waitclassmetric AS
SELECT (SELECT datetime(taken_at, '-60 seconds') FROM lab_snapshot) AS BEGIN_TIME,
       (SELECT taken_at FROM lab_snapshot) AS END_TIME, 6000 AS INTSIZE_CSEC,
       c.wait_class_id AS WAIT_CLASS_ID,
       (SELECT count(*) FROM v$session s WHERE s.wait_class = c.wait_class AND s.state = 'WAITING')
         AS AVERAGE_WAITER_COUNT,
       round(100.0 * (SELECT count(*) FROM v$session s
                       WHERE s.wait_class = c.wait_class AND s.state = 'WAITING' AND s.type = 'USER')
             / max(1, (SELECT count(*) FROM v$session s
                        WHERE s.status = 'ACTIVE' AND s.type = 'USER')), 3) AS DBTIME_IN_WAIT,
       60 * (SELECT count(*) FROM v$session s WHERE s.wait_class = c.wait_class AND s.state = 'WAITING') * 100
         AS TIME_WAITED,
       (SELECT count(*) FROM v$session s WHERE s.wait_class = c.wait_class) * 60 AS WAIT_COUNT,
       0 AS CON_ID
  FROM lab_system_wait_class c;

-- Ratios read from the same statistics as the hit-ratio functions.
CREATE VIEW v$sysmetric AS
SELECT (SELECT datetime(taken_at, '-60 seconds') FROM lab_snapshot) AS BEGIN_TIME,
       (SELECT taken_at FROM lab_snapshot) AS END_TIME, 6000 AS INTSIZE_CSEC, 2 AS GROUP_ID,
       m.METRIC_ID, m.METRIC_NAME, m.VALUE, m.METRIC_UNIT, 0 AS CON_ID
  FROM (SELECT metric_id AS METRIC_ID, metric_name AS METRIC_NAME, value AS VALUE,
               metric_unit AS METRIC_UNIT FROM lab_sysmetric_rate
        UNION ALL
        SELECT 2000 + 0, 'Buffer Cache Hit Ratio',
               100 * (1 - c.value * 1.0 / (a.value + b.value)), '% (LogRead - PhyRead)/LogRead'
          FROM v$sysstat a, v$sysstat b, v$sysstat c
         WHERE a.name = 'db block gets' AND b.name = 'consistent gets' AND c.name = 'physical reads'
        UNION ALL
        SELECT 2110, 'Row Cache Hit Ratio', 100 * (sum(gets - getmisses - usage - fixed) * 1.0 / sum(gets)),
               '% Hits/Gets'
          FROM v$rowcache
        UNION ALL
        SELECT 2112, 'Library Cache Hit Ratio', 100 * (sum(pins - reloads) * 1.0 / sum(pins)), '% Hits/Pins'
          FROM v$librarycache
        UNION ALL
        SELECT 2155, 'Host CPU Utilization (%)', a.value * 100.0 / (a.value + b.value), '% Busy/(Idle+Busy)'
          FROM v$osstat a, v$osstat b WHERE a.stat_name = 'BUSY_TIME' AND b.stat_name = 'IDLE_TIME'
        UNION ALL
        SELECT 2114, 'Shared Pool Free %',
               100.0 * (SELECT bytes FROM v$sgastat WHERE pool = 'shared pool' AND name = 'free memory')
               / (SELECT sum(bytes) FROM v$sgastat WHERE pool = 'shared pool'), '% Free/Total'
        UNION ALL
        SELECT 2143, 'Session Count', (SELECT count(*) FROM v$session), 'Sessions'
        UNION ALL
        SELECT 2103, 'Current Logons Count', (SELECT count(*) FROM v$session WHERE type = 'USER'), 'Logons'
        UNION ALL
        SELECT 2119, 'Current Open Cursors Count', 1204, 'Cursors') m;

CREATE VIEW v$pgastat AS
SELECT 'aggregate PGA target parameter' AS NAME,
       (SELECT CAST(value AS INTEGER) FROM lab_parameter WHERE name = 'pga_aggregate_target') AS VALUE,
       'bytes' AS UNIT, 0 AS CON_ID
UNION ALL SELECT 'total PGA inuse', (SELECT sum(pga_used_mem) FROM v$process), 'bytes', 0
UNION ALL SELECT 'total PGA allocated', (SELECT sum(pga_alloc_mem) FROM v$process), 'bytes', 0
UNION ALL SELECT 'maximum PGA allocated', (SELECT sum(pga_max_mem) FROM v$process), 'bytes', 0
UNION ALL SELECT 'process count', (SELECT count(*) FROM v$process), NULL, 0
UNION ALL SELECT 'cache hit percentage', 98.42, 'percent', 0;

CREATE VIEW v$sgainfo AS
SELECT 'Fixed SGA Size' AS NAME, (SELECT value FROM v$sga WHERE name = 'Fixed Size') AS BYTES,
       'No' AS RESIZEABLE, 0 AS CON_ID
UNION ALL SELECT 'Redo Buffers', (SELECT value FROM v$sga WHERE name = 'Redo Buffers'), 'No', 0
UNION ALL SELECT 'Buffer Cache Size', (SELECT value FROM v$sga WHERE name = 'Database Buffers'), 'Yes', 0
UNION ALL SELECT 'Shared Pool Size', (SELECT sum(bytes) FROM v$sgastat WHERE pool = 'shared pool'), 'Yes', 0
UNION ALL SELECT 'Large Pool Size', (SELECT sum(bytes) FROM v$sgastat WHERE pool = 'large pool'), 'Yes', 0
UNION ALL SELECT 'Java Pool Size', (SELECT sum(bytes) FROM v$sgastat WHERE pool = 'java pool'), 'Yes', 0
UNION ALL SELECT 'Streams Pool Size', (SELECT sum(bytes) FROM v$sgastat WHERE pool = 'streams pool'), 'Yes', 0
UNION ALL SELECT 'Maximum SGA Size', (SELECT sum(value) FROM v$sga), 'No', 0;

-- The shared SQL area, by statement and by cursor.
CREATE VIEW v$sql AS
SELECT sql_id AS SQL_ID, 0 AS CHILD_NUMBER, sql_text AS SQL_TEXT, sql_text AS SQL_FULLTEXT,
       sharable_mem AS SHARABLE_MEM, persistent_mem AS PERSISTENT_MEM, runtime_mem AS RUNTIME_MEM,
       executions AS EXECUTIONS, 1 AS LOADS, 1 AS PARSE_CALLS, disk_reads AS DISK_READS,
       buffer_gets AS BUFFER_GETS, rows_processed AS ROWS_PROCESSED, cpu_time AS CPU_TIME,
       elapsed_time AS ELAPSED_TIME, module AS MODULE, NULL AS ACTION,
       parsing_schema_name AS PARSING_SCHEMA_NAME, first_load_time AS FIRST_LOAD_TIME,
       first_load_time AS LAST_LOAD_TIME, (SELECT taken_at FROM lab_snapshot) AS LAST_ACTIVE_TIME,
       abs(CAST(substr(sql_id, 1, 6) AS INTEGER)) + length(sql_text) * 104729 AS PLAN_HASH_VALUE,
       0 AS CON_ID
  FROM v$sqlarea;

CREATE VIEW v$sqlstats AS
SELECT SQL_ID, SQL_TEXT, SQL_FULLTEXT, PLAN_HASH_VALUE, SHARABLE_MEM, EXECUTIONS, DISK_READS,
       BUFFER_GETS, ROWS_PROCESSED, CPU_TIME, ELAPSED_TIME, PARSE_CALLS, LAST_ACTIVE_TIME, CON_ID
  FROM v$sql;

-- Transactions: one per transaction lock held, numbered as its id1 and id2.
CREATE VIEW v$transaction AS
SELECT l.kaddr AS ADDR, l.id1 / 65536 AS XIDUSN, l.id1 % 65536 AS XIDSLOT, l.id2 AS XIDSQN,
       'ACTIVE' AS STATUS, s.saddr AS SES_ADDR,
       strftime('%m/%d/', t.start) || substr(t.start, 3, 2) || strftime(' %H:%M:%S', t.start) AS START_TIME,
       t.start AS START_DATE,
       1 + l.ctime / 60 AS USED_UBLK, 4 + l.ctime / 10 AS USED_UREC, 0 AS CON_ID
  FROM lab_lock l JOIN (SELECT sid, paddr AS saddr FROM lab_session) s ON s.sid = l.sid
  JOIN (SELECT addr, datetime((SELECT taken_at FROM lab_snapshot), '-' || ctime || ' seconds') AS start
          FROM lab_lock) t ON t.addr = l.addr
 WHERE l.type = 'TX' AND l.lmode = 6;

-- One sample of the active sessions that are not idle, at the snapshot.
CREATE VIEW v$active_session_history AS
SELECT 1 AS SAMPLE_ID, (SELECT taken_at FROM lab_snapshot) AS SAMPLE_TIME, s.sid AS SESSION_ID,
       s."serial#" AS "SESSION_SERIAL#", CASE s.type WHEN 'USER' THEN 'FOREGROUND' ELSE 'BACKGROUND' END
         AS SESSION_TYPE,
       (SELECT user_id FROM lab_user u WHERE u.username = s.username) AS USER_ID, s.sql_id AS SQL_ID,
       CASE WHEN s.state = 'WAITING' THEN 'WAITING' ELSE 'ON CPU' END AS SESSION_STATE,
       CASE WHEN s.state = 'WAITING' THEN s.event END AS EVENT, s.wait_class AS WAIT_CLASS,
       s.blocking_session AS BLOCKING_SESSION, s.module AS MODULE, s.program AS PROGRAM,
       s.machine AS MACHINE, s.seconds_in_wait * 1000000 AS TIME_WAITED, 0 AS CON_ID
  FROM v$session s
 WHERE s.status = 'ACTIVE' AND coalesce(s.wait_class, '') != 'Idle';

-- Redo and files ----------------------------------------------------------------

CREATE VIEW v$log AS
SELECT "GROUP#", "THREAD#", "SEQUENCE#", bytes AS BYTES, 8192 AS BLOCKSIZE, members AS MEMBERS,
       archived AS ARCHIVED, status AS STATUS, "FIRST_CHANGE#", first_time AS FIRST_TIME,
       next_time AS NEXT_TIME, 0 AS CON_ID
  FROM lab_log;

CREATE VIEW v$logfile AS
SELECT "GROUP#", status AS STATUS, type AS TYPE, member AS MEMBER, 'NO' AS IS_RECOVERY_DEST_FILE,
       0 AS CON_ID
  FROM lab_logfile;

CREATE VIEW v$archived_log AS
SELECT recid AS RECID, name AS NAME, 1 AS DEST_ID, "THREAD#", "SEQUENCE#", first_time AS FIRST_TIME,
       next_time AS NEXT_TIME, blocks AS BLOCKS, block_size AS BLOCK_SIZE, 'ARCH' AS CREATOR,
       'YES' AS ARCHIVED, 'NO' AS APPLIED, deleted AS DELETED, status AS STATUS,
       completion_time AS COMPLETION_TIME, 0 AS CON_ID
  FROM lab_archived_log;

CREATE VIEW v$tablespace AS
SELECT t.rowid - 1 AS "TS#", t.tablespace_name AS NAME, 'YES' AS INCLUDED_IN_DATABASE_BACKUP,
       t.bigfile AS BIGFILE, 'NO' AS FLASHBACK_ON, NULL AS ENCRYPT_IN_BACKUP, 0 AS CON_ID
  FROM dba_tablespaces t;

CREATE VIEW v$datafile AS
SELECT f.file_id AS "FILE#", (SELECT "TS#" FROM v$tablespace t WHERE t.name = f.tablespace_name) AS "TS#",
       f.relative_fno AS "RFILE#", f.online_status AS STATUS,
       CASE WHEN d.status = 'READ ONLY' THEN 'READ ONLY' ELSE 'READ WRITE' END AS ENABLED,
       f.bytes AS BYTES, f.blocks AS BLOCKS, f.bytes AS CREATE_BYTES, 8192 AS BLOCK_SIZE,
       f.file_name AS NAME, 0 AS CON_ID
  FROM dba_data_files f JOIN dba_tablespaces d ON d.tablespace_name = f.tablespace_name;

CREATE VIEW v$tempfile AS
SELECT f.file_id AS "FILE#", (SELECT "TS#" FROM v$tablespace t WHERE t.name = f.tablespace_name) AS "TS#",
       f.relative_fno AS "RFILE#", f.status AS STATUS, 'READ WRITE' AS ENABLED, f.bytes AS BYTES,
       f.blocks AS BLOCKS, f.bytes AS CREATE_BYTES, 8192 AS BLOCK_SIZE, f.file_name AS NAME, 0 AS CON_ID
  FROM dba_temp_files f;

CREATE VIEW v$sort_segment AS
SELECT tablespace_name AS TABLESPACE_NAME, segment_file AS SEGMENT_FILE, segment_block AS SEGMENT_BLOCK,
       extent_size AS EXTENT_SIZE, current_users AS CURRENT_USERS, total_extents AS TOTAL_EXTENTS,
       total_blocks AS TOTAL_BLOCKS, used_extents AS USED_EXTENTS, used_blocks AS USED_BLOCKS,
       free_extents AS FREE_EXTENTS, free_blocks AS FREE_BLOCKS, 0 AS CON_ID
  FROM gv$sort_segment;

-- The lab has no ASM: its disk groups are none.
CREATE VIEW v$asm_diskgroup AS
SELECT 0 AS GROUP_NUMBER, '' AS NAME, 0 AS SECTOR_SIZE, 0 AS BLOCK_SIZE, 0 AS ALLOCATION_UNIT_SIZE,
       '' AS STATE, '' AS TYPE, 0 AS TOTAL_MB, 0 AS FREE_MB, 0 AS HOT_USED_MB, 0 AS COLD_USED_MB,
       0 AS REQUIRED_MIRROR_FREE_MB, 0 AS USABLE_FILE_MB, 0 AS OFFLINE_DISKS, 0 AS CON_ID
 WHERE 0;

CREATE VIEW v$asm_diskgroup_stat AS SELECT * FROM v$asm_diskgroup;

-- Users, segments, tables and space ----------------------------------------------

CREATE VIEW dba_users AS
SELECT username AS USERNAME, user_id AS USER_ID, NULL AS PASSWORD, account_status AS ACCOUNT_STATUS,
       lock_date AS LOCK_DATE, expiry_date AS EXPIRY_DATE, default_tablespace AS DEFAULT_TABLESPACE,
       temporary_tablespace AS TEMPORARY_TABLESPACE, created AS CREATED, profile AS PROFILE,
       'DEFAULT_CONSUMER_GROUP' AS INITIAL_RSRC_CONSUMER_GROUP, 'PASSWORD' AS AUTHENTICATION_TYPE,
       'N' AS COMMON, last_login AS LAST_LOGIN, oracle_maintained AS ORACLE_MAINTAINED
  FROM lab_user;

CREATE VIEW all_users AS
SELECT USERNAME, USER_ID, CREATED, COMMON, ORACLE_MAINTAINED FROM dba_users;

CREATE VIEW dba_segments AS
SELECT s.owner AS OWNER, s.segment_name AS SEGMENT_NAME, NULL AS PARTITION_NAME,
       s.segment_type AS SEGMENT_TYPE, s.tablespace_name AS TABLESPACE_NAME, s.bytes AS BYTES,
       s.bytes / 8192 AS BLOCKS, s.extents AS EXTENTS, 65536 AS INITIAL_EXTENT, 1048576 AS NEXT_EXTENT
  FROM lab_segment s;

CREATE VIEW dba_tables AS
SELECT o.owner AS OWNER, o.object_name AS TABLE_NAME, s.tablespace_name AS TABLESPACE_NAME,
       'VALID' AS STATUS, s.num_rows AS NUM_ROWS, s.bytes / 8192 AS BLOCKS,
       s.last_analyzed AS LAST_ANALYZED, 'YES' AS LOGGING, 'NO' AS PARTITIONED, 'N' AS TEMPORARY
  FROM dba_objects o LEFT JOIN lab_segment s ON s.owner = o.owner AND s.segment_name = o.object_name
 WHERE o.object_type = 'TABLE';

-- Size and use in blocks, against the size the files may grow to.
CREATE VIEW dba_tablespace_usage_metrics AS
SELECT TABLESPACE_NAME, USED_SPACE, TABLESPACE_SIZE,
       round(USED_SPACE * 100.0 / TABLESPACE_SIZE, 14) AS USED_PERCENT
  FROM (
SELECT d.tablespace_name AS TABLESPACE_NAME,
       CASE WHEN d.contents = 'TEMPORARY'
            THEN coalesce((SELECT sum(used_blocks) FROM gv$sort_segment s
                            WHERE s.tablespace_name = d.tablespace_name), 0)
            WHEN d.contents = 'UNDO'
            THEN coalesce((SELECT sum(blocks) FROM dba_undo_extents u
                            WHERE u.tablespace_name = d.tablespace_name
                              AND u.status IN ('ACTIVE', 'UNEXPIRED')), 0)
            ELSE (SELECT sum(blocks) FROM dba_data_files f WHERE f.tablespace_name = d.tablespace_name)
                 - coalesce((SELECT sum(blocks) FROM dba_free_space f
                              WHERE f.tablespace_name = d.tablespace_name), 0)
       END AS USED_SPACE,
       CASE WHEN d.contents = 'TEMPORARY'
            THEN (SELECT sum(blocks) FROM dba_temp_files f WHERE f.tablespace_name = d.tablespace_name)
            ELSE (SELECT sum(max(blocks, coalesce(maxbytes, 0) / 8192)) FROM dba_data_files f
                   WHERE f.tablespace_name = d.tablespace_name)
       END AS TABLESPACE_SIZE
  FROM dba_tablespaces d);

CREATE VIEW dba_temp_free_space AS
SELECT f.tablespace_name AS TABLESPACE_NAME, sum(f.bytes) AS TABLESPACE_SIZE,
       coalesce((SELECT sum(total_blocks) * 8192 FROM gv$sort_segment s
                  WHERE s.tablespace_name = f.tablespace_name), 0) AS ALLOCATED_SPACE,
       sum(f.bytes) - coalesce((SELECT sum(used_blocks) * 8192 FROM gv$sort_segment s
                                 WHERE s.tablespace_name = f.tablespace_name), 0) AS FREE_SPACE
  FROM dba_temp_files f GROUP BY f.tablespace_name;

-- The connected user's own views.
CREATE VIEW user_users AS
SELECT u.USERNAME, u.USER_ID, u.ACCOUNT_STATUS, u.LOCK_DATE, u.EXPIRY_DATE, u.DEFAULT_TABLESPACE,
       u.TEMPORARY_TABLESPACE, u.CREATED
  FROM dba_users u
 WHERE u.USERNAME = (SELECT value FROM lab_userenv WHERE namespace = 'USERENV' AND parameter = 'SESSION_USER');

CREATE VIEW user_objects AS
SELECT object_name AS OBJECT_NAME, object_id AS OBJECT_ID, data_object_id AS DATA_OBJECT_ID,
       object_type AS OBJECT_TYPE, created AS CREATED, last_ddl_time AS LAST_DDL_TIME, status AS STATUS
  FROM dba_objects
 WHERE owner = (SELECT value FROM lab_userenv WHERE namespace = 'USERENV' AND parameter = 'SESSION_USER');

CREATE VIEW user_tables AS
SELECT TABLE_NAME, TABLESPACE_NAME, STATUS, NUM_ROWS, BLOCKS, LAST_ANALYZED FROM dba_tables
 WHERE OWNER = (SELECT value FROM lab_userenv WHERE namespace = 'USERENV' AND parameter = 'SESSION_USER');

CREATE VIEW user_segments AS
SELECT SEGMENT_NAME, SEGMENT_TYPE, TABLESPACE_NAME, BYTES, BLOCKS, EXTENTS FROM dba_segments
 WHERE OWNER = (SELECT value FROM lab_userenv WHERE namespace = 'USERENV' AND parameter = 'SESSION_USER');

CREATE VIEW user_tablespaces AS SELECT * FROM dba_tablespaces;

-- Every V$ view as the GV$ view of the one instance ---------------------------

CREATE VIEW gv$session AS SELECT 1 AS INST_ID, v.* FROM v$session v;
CREATE VIEW gv$lock AS SELECT 1 AS INST_ID, v.* FROM v$lock v;
CREATE VIEW gv$version AS SELECT 1 AS INST_ID, v.* FROM v$version v;
CREATE VIEW gv$parameter AS SELECT 1 AS INST_ID, v.* FROM v$parameter v;
CREATE VIEW gv$resource_limit AS SELECT 1 AS INST_ID, v.* FROM v$resource_limit v;
CREATE VIEW gv$system_wait_class AS SELECT 1 AS INST_ID, v.* FROM v$system_wait_class v;
CREATE VIEW gv$waitclassmetric AS SELECT 1 AS INST_ID, v.* FROM v$waitclassmetric v;
CREATE VIEW gv$sysmetric AS SELECT 1 AS INST_ID, v.* FROM v$sysmetric v;
CREATE VIEW gv$pgastat AS SELECT 1 AS INST_ID, v.* FROM v$pgastat v;
CREATE VIEW gv$sgainfo AS SELECT 1 AS INST_ID, v.* FROM v$sgainfo v;
CREATE VIEW gv$sql AS SELECT 1 AS INST_ID, v.* FROM v$sql v;
CREATE VIEW gv$sqlstats AS SELECT 1 AS INST_ID, v.* FROM v$sqlstats v;
CREATE VIEW gv$transaction AS SELECT 1 AS INST_ID, v.* FROM v$transaction v;
CREATE VIEW gv$active_session_history AS SELECT 1 AS INST_ID, v.* FROM v$active_session_history v;
CREATE VIEW gv$log AS SELECT 1 AS INST_ID, v.* FROM v$log v;
CREATE VIEW gv$logfile AS SELECT 1 AS INST_ID, v.* FROM v$logfile v;
CREATE VIEW gv$archived_log AS SELECT 1 AS INST_ID, v.* FROM v$archived_log v;
CREATE VIEW gv$tablespace AS SELECT 1 AS INST_ID, v.* FROM v$tablespace v;
CREATE VIEW gv$datafile AS SELECT 1 AS INST_ID, v.* FROM v$datafile v;
CREATE VIEW gv$tempfile AS SELECT 1 AS INST_ID, v.* FROM v$tempfile v;
CREATE VIEW gv$asm_diskgroup AS SELECT 1 AS INST_ID, v.* FROM v$asm_diskgroup v;
CREATE VIEW gv$asm_diskgroup_stat AS SELECT 1 AS INST_ID, v.* FROM v$asm_diskgroup_stat v;
CREATE VIEW gv$nls_parameters AS SELECT 1 AS INST_ID, v.* FROM v$nls_parameters v;
CREATE VIEW gv$system_parameter AS SELECT 1 AS INST_ID, v.* FROM v$system_parameter v;
CREATE VIEW gv$process AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$process v;
CREATE VIEW gv$sysstat AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$sysstat v;
CREATE VIEW gv$statname AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$statname v;
CREATE VIEW gv$sesstat AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$sesstat v;
CREATE VIEW gv$sess_io AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$sess_io v;
CREATE VIEW gv$session_wait AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$session_wait v;
CREATE VIEW gv$locked_object AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$locked_object v;
CREATE VIEW gv$filestat AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$filestat v;
CREATE VIEW gv$database AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$database v;
CREATE VIEW gv$instance AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$instance v;
CREATE VIEW gv$rowcache AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$rowcache v;
CREATE VIEW gv$librarycache AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$librarycache v;
CREATE VIEW gv$sgastat AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$sgastat v;
CREATE VIEW gv$sga AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$sga v;
CREATE VIEW gv$rollname AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$rollname v;
CREATE VIEW gv$rollstat AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$rollstat v;
CREATE VIEW gv$osstat AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$osstat v;
CREATE VIEW gv$sqlarea AS SELECT 1 AS INST_ID, v.*, 0 AS CON_ID FROM v$sqlarea v;
