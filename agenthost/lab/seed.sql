-- The lab instance ORCL on dbhost01: an Oracle 19c database as its dynamic
-- views and dictionary show it, one table per view. Dates are kept as
-- 'YYYY-MM-DD HH:MM:SS'; texts are UTF-8 here and GBK once handed over.
--
-- What the data is made to show:
--   sessions 41 -> 57 -> 63 -> 41 wait for each other (a deadlock cycle);
--   sessions 72 -> 85 -> 94 wait in a chain that ends at an idle holder;
--   tablespaces of every kind, one of them full and one temporary one unused;
--   more than ten statements over each top-SQL threshold.

-- Sessions and their processes ----------------------------------------------

-- One row per session; its waits are in v$session_wait, its blockers are
-- read from the locks (see the views below).
CREATE TABLE lab_session (
  SID INTEGER PRIMARY KEY,
  "SERIAL#" INTEGER NOT NULL,
  PADDR TEXT NOT NULL,
  USERNAME TEXT,
  COMMAND INTEGER,
  STATUS TEXT,
  OSUSER TEXT,
  PROCESS TEXT,
  MACHINE TEXT,
  TERMINAL TEXT,
  PROGRAM TEXT,
  TYPE TEXT,
  SQL_ID TEXT,
  MODULE TEXT,
  LOGON_TIME TEXT,
  ACTION TEXT,
  CLIENT_INFO TEXT,
  PREV_SQL_ID TEXT,
  SQL_EXEC_START TEXT
);

INSERT INTO lab_session VALUES
(1, 18211, '000000009E3A1028', NULL, 0, 'ACTIVE', 'oracle', '2101', 'dbhost01', 'UNKNOWN', 'oracle@dbhost01 (PMON)', 'BACKGROUND', NULL, NULL, '2026-11-28 06:12:43', NULL, NULL, NULL, NULL),
(2, 50833, '000000009E3A2418', NULL, 0, 'ACTIVE', 'oracle', '2105', 'dbhost01', 'UNKNOWN', 'oracle@dbhost01 (VKTM)', 'BACKGROUND', NULL, NULL, '2026-11-28 06:12:43', NULL, NULL, NULL, NULL),
(3, 33127, '000000009E3A3808', NULL, 0, 'ACTIVE', 'oracle', '2127', 'dbhost01', 'UNKNOWN', 'oracle@dbhost01 (DBW0)', 'BACKGROUND', NULL, NULL, '2026-11-28 06:12:44', NULL, NULL, NULL, NULL),
(4, 4521, '000000009E3A4BF8', NULL, 0, 'ACTIVE', 'oracle', '2131', 'dbhost01', 'UNKNOWN', 'oracle@dbhost01 (LGWR)', 'BACKGROUND', NULL, NULL, '2026-11-28 06:12:44', NULL, NULL, NULL, NULL),
(5, 61209, '000000009E3A5FE8', NULL, 0, 'ACTIVE', 'oracle', '2135', 'dbhost01', 'UNKNOWN', 'oracle@dbhost01 (CKPT)', 'BACKGROUND', NULL, NULL, '2026-11-28 06:12:44', NULL, NULL, NULL, NULL),
(6, 27444, '000000009E3A73D8', NULL, 0, 'ACTIVE', 'oracle', '2139', 'dbhost01', 'UNKNOWN', 'oracle@dbhost01 (SMON)', 'BACKGROUND', NULL, NULL, '2026-11-28 06:12:44', NULL, NULL, NULL, NULL),
(12, 40211, '000000009E3B07C8', 'SYS', 3, 'ACTIVE', 'oracle', '30412', 'dbhost01', 'pts/0', 'sqlplus@dbhost01 (TNS V1-V3)', 'USER', '5c9xv2mhq8r1k', 'sqlplus@dbhost01 (TNS V1-V3)', '2026-12-22 08:41:17', NULL, NULL, NULL, NULL),
(21, 7781, '000000009E3B1BB8', 'SCOTT', 0, 'INACTIVE', 'scott', '1234', 'appsrv01', 'unknown', 'order-service', 'USER', NULL, 'order-service', '2026-12-22 07:58:02', NULL, NULL, NULL, NULL),
(33, 12093, '000000009E3B2FA8', 'HR', 3, 'ACTIVE', '张伟', '7344:9120', 'WORKGROUP\研发部-PC07', 'PC07', 'dbquery.exe', 'USER', '1w8dmq6pa3zt0', '数据查询工具', '2026-12-22 09:03:48', NULL, NULL, NULL, NULL),
(41, 2905, '000000009E3B4398', 'APP_ORDER', 6, 'ACTIVE', 'appuser', '1234', 'appsrv01', 'unknown', 'order-service', 'USER', '8f2kq1a9wzx3d', '订单结算', '2026-12-22 06:30:11', NULL, NULL, NULL, NULL),
(57, 3318, '000000009E3B5788', 'APP_ORDER', 6, 'ACTIVE', 'appuser', '1234', 'appsrv02', 'unknown', 'order-service', 'USER', '3hy7b0ctf4n2u', '订单结算', '2026-12-22 06:30:14', NULL, NULL, NULL, NULL),
(63, 1142, '000000009E3B6B78', 'APP_PAY', 6, 'ACTIVE', 'payuser', '1234', 'appsrv03', 'unknown', 'PaymentService', 'USER', '6dq0w5kzr9m7e', '支付对账', '2026-12-22 06:29:58', NULL, NULL, NULL, NULL),
(72, 5530, '000000009E3B7F68', 'FIN', 6, 'ACTIVE', '李娜', '6120:3344', 'CAIWU-PC03', 'PC03', '财务月结.exe', 'USER', '2tk8n6sjw1p4b', '月末结账', '2026-12-22 08:15:27', NULL, NULL, NULL, NULL),
(85, 9981, '000000009E3B9358', 'FIN', 6, 'ACTIVE', '王芳', '5528:7716', 'CAIWU-PC05', 'PC05', '财务月结.exe', 'USER', '9ra3c7vxe2q5h', '月末结账', '2026-12-22 08:02:40', NULL, NULL, NULL, NULL),
(94, 2277, '000000009E3BA748', 'FIN', 0, 'INACTIVE', '李娜', '6120:1072', 'CAIWU-PC03', 'PC03', 'sqlplus.exe', 'USER', NULL, 'SQL*Plus', '2026-12-22 07:44:09', NULL, NULL, NULL, NULL),
(101, 14420, '000000009E3BBB38', 'DBSNMP', 0, 'INACTIVE', 'oracle', '4402', 'dbhost01', 'UNKNOWN', 'monitor@dbhost01 (TNS V1-V3)', 'USER', NULL, 'monitor_agent', '2026-11-28 06:15:02', NULL, NULL, NULL, NULL),
(108, 877, '000000009E3BCF28', 'APP_ORDER', 0, 'INACTIVE', 'appuser', '1234', 'appsrv02', 'unknown', 'order-service', 'USER', '0zz9ag3p2k1xm', 'order-service', '2026-12-22 05:12:36', NULL, NULL, NULL, NULL),
(115, 30419, '000000009E3BE318', 'RPT_USER', 3, 'ACTIVE', 'rptuser', '3316', 'bi-srv01', 'unknown', 'ReportServer.exe', 'USER', '4mfp8z1yd6k0s', '销售日报', '2026-12-22 08:55:03', NULL, NULL, NULL, NULL),
(120, 6602, '000000009E3BF708', 'REPLADMIN', 3, 'ACTIVE', 'repl', '15872', 'replhost01', 'unknown', 'replicat@replhost01 (TNS V1-V3)', 'USER', NULL, 'REPL-ORDERS', '2026-12-01 22:10:45', NULL, NULL, NULL, NULL);

CREATE TABLE v$process (
  ADDR TEXT PRIMARY KEY,
  PID INTEGER NOT NULL,
  SPID TEXT,
  USERNAME TEXT,
  "SERIAL#" INTEGER,
  PROGRAM TEXT,
  BACKGROUND TEXT,
  PGA_USED_MEM INTEGER,
  PGA_ALLOC_MEM INTEGER,
  PGA_MAX_MEM INTEGER
);

INSERT INTO v$process VALUES
('000000009E3A1028', 2, '2101', 'oracle', 1, 'oracle@dbhost01 (PMON)', '1', 1371240, 1958912, 1958912),
('000000009E3A2418', 3, '2105', 'oracle', 1, 'oracle@dbhost01 (VKTM)', '1', 1059144, 1511424, 1511424),
('000000009E3A3808', 12, '2127', 'oracle', 1, 'oracle@dbhost01 (DBW0)', '1', 5839016, 8421376, 10518528),
('000000009E3A4BF8', 13, '2131', 'oracle', 1, 'oracle@dbhost01 (LGWR)', '1', 2307728, 3653632, 4702208),
('000000009E3A5FE8', 14, '2135', 'oracle', 1, 'oracle@dbhost01 (CKPT)', '1', 1617232, 2215936, 2215936),
('000000009E3A73D8', 15, '2139', 'oracle', 1, 'oracle@dbhost01 (SMON)', '1', 3135832, 4476928, 6574080),
('000000009E3B07C8', 41, '30415', 'oracle', 3, 'oracle@dbhost01', NULL, 4718936, 6381568, 9527296),
('000000009E3B1BB8', 44, '18822', 'oracle', 7, 'oracle@dbhost01', NULL, 2871400, 4018176, 5066752),
('000000009E3B2FA8', 47, '31104', 'oracle', 2, 'oracle@dbhost01', NULL, 9120880, 12713984, 16908288),
('000000009E3B4398', 52, '26051', 'oracle', 4, 'oracle@dbhost01', NULL, 3403264, 4935680, 5984256),
('000000009E3B5788', 55, '26057', 'oracle', 4, 'oracle@dbhost01', NULL, 3389848, 4935680, 5984256),
('000000009E3B6B78', 58, '26049', 'oracle', 2, 'oracle@dbhost01', NULL, 3577712, 5066752, 6115328),
('000000009E3B7F68', 61, '29733', 'oracle', 5, 'oracle@dbhost01', NULL, 2541632, 3653632, 3653632),
('000000009E3B9358', 63, '29518', 'oracle', 5, 'oracle@dbhost01', NULL, 2714072, 3784704, 4833280),
('000000009E3BA748', 66, '29102', 'oracle', 6, 'oracle@dbhost01', NULL, 1843504, 2870272, 2870272),
('000000009E3BBB38', 70, '4406', 'oracle', 1, 'oracle@dbhost01', NULL, 2211840, 3129344, 4177920),
('000000009E3BCF28', 72, '22197', 'oracle', 9, 'oracle@dbhost01', NULL, 1989120, 2936832, 3985408),
('000000009E3BE318', 75, '31877', 'oracle', 3, 'oracle@dbhost01', NULL, 41943040, 52428800, 73400320),
('000000009E3BF708', 77, '15880', 'oracle', 1, 'oracle@dbhost01', NULL, 6290456, 8388608, 8388608);

CREATE TABLE v$statname (
  "STATISTIC#" INTEGER PRIMARY KEY,
  NAME TEXT NOT NULL,
  CLASS INTEGER
);

INSERT INTO v$statname VALUES
(0, 'logons cumulative', 1),
(12, 'CPU used by this session', 1),
(14, 'session logical reads', 1);

CREATE TABLE v$sesstat (
  SID INTEGER NOT NULL,
  "STATISTIC#" INTEGER NOT NULL,
  VALUE INTEGER,
  PRIMARY KEY (sid, "statistic#")
);

INSERT INTO v$sesstat VALUES
(1, 0, 1), (1, 12, 4127), (1, 14, 18840),
(2, 0, 1), (2, 12, 35011), (2, 14, 0),
(3, 0, 1), (3, 12, 91874), (3, 14, 220418),
(4, 0, 1), (4, 12, 60233), (4, 14, 90211),
(5, 0, 1), (5, 12, 48812), (5, 14, 1204337),
(6, 0, 1), (6, 12, 7730), (6, 14, 508812),
(12, 0, 1), (12, 12, 311), (12, 14, 40417),
(21, 0, 1), (21, 12, 2046), (21, 14, 188204),
(33, 0, 1), (33, 12, 18730), (33, 14, 2741108),
(41, 0, 1), (41, 12, 927), (41, 14, 61822),
(57, 0, 1), (57, 12, 884), (57, 14, 59310),
(63, 0, 1), (63, 12, 1205), (63, 14, 70144),
(72, 0, 1), (72, 12, 412), (72, 14, 22915),
(85, 0, 1), (85, 12, 1733), (85, 14, 95502),
(94, 0, 1), (94, 12, 96), (94, 14, 4410),
(101, 0, 1), (101, 12, 55120), (101, 14, 9912044),
(108, 0, 1), (108, 12, 3007), (108, 14, 450128),
(115, 0, 1), (115, 12, 240518), (115, 14, 48802931),
(120, 0, 1), (120, 12, 118264), (120, 14, 30118437);

CREATE TABLE v$sess_io (
  SID INTEGER PRIMARY KEY,
  BLOCK_GETS INTEGER,
  CONSISTENT_GETS INTEGER,
  PHYSICAL_READS INTEGER,
  BLOCK_CHANGES INTEGER,
  CONSISTENT_CHANGES INTEGER,
  OPTIMIZED_PHYSICAL_READS INTEGER
);

INSERT INTO v$sess_io VALUES
(1, 0, 18840, 12, 0, 0, 0),
(2, 0, 0, 0, 0, 0, 0),
(3, 102230, 118188, 4471, 98210, 0, 0),
(4, 88120, 2091, 208, 11, 0, 0),
(5, 40127, 1164210, 1702, 40022, 0, 0),
(6, 10288, 498524, 7315, 9851, 12, 0),
(12, 204, 40213, 88, 17, 0, 0),
(21, 18110, 170094, 3620, 15204, 310, 0),
(33, 3312, 2737796, 182044, 96, 0, 0),
(41, 20417, 41405, 611, 18230, 204, 0),
(57, 19002, 40308, 584, 17110, 198, 0),
(63, 23315, 46829, 902, 21407, 250, 0),
(72, 4410, 18505, 330, 3120, 44, 0),
(85, 30211, 65291, 1208, 28114, 401, 0),
(94, 1201, 3209, 75, 1180, 3, 0),
(101, 512, 9911532, 20411, 104, 0, 0),
(108, 88204, 361924, 9530, 80018, 1210, 0),
(115, 120, 48802811, 3917450, 12, 0, 0),
(120, 4030, 30114407, 402218, 0, 0, 0);

CREATE TABLE v$session_wait (
  SID INTEGER PRIMARY KEY,
  "SEQ#" INTEGER,
  EVENT TEXT,
  P1TEXT TEXT,
  P1 INTEGER,
  P2TEXT TEXT,
  P2 INTEGER,
  P3TEXT TEXT,
  P3 INTEGER,
  WAIT_CLASS TEXT,
  WAIT_TIME INTEGER,
  SECONDS_IN_WAIT INTEGER,
  STATE TEXT
);

INSERT INTO v$session_wait VALUES
(1, 40873, 'pmon timer', 'duration', 300, NULL, 0, NULL, 0, 'Idle', 0, 3, 'WAITING'),
(2, 1, 'VKTM Logical Idle Wait', NULL, 0, NULL, 0, NULL, 0, 'Idle', 0, 2097181, 'WAITING'),
(3, 52104, 'rdbms ipc message', 'timeout', 300, NULL, 0, NULL, 0, 'Idle', 0, 1, 'WAITING'),
(4, 60122, 'rdbms ipc message', 'timeout', 180, NULL, 0, NULL, 0, 'Idle', 0, 0, 'WAITING'),
(5, 19931, 'rdbms ipc message', 'timeout', 300, NULL, 0, NULL, 0, 'Idle', 0, 2, 'WAITING'),
(6, 3302, 'smon timer', 'sleep time', 300, 'failed', 0, NULL, 0, 'Idle', 0, 187, 'WAITING'),
(12, 88, 'SQL*Net message to client', 'driver id', 1650815232, '#bytes', 1, NULL, 0, 'Network', -1, 0, 'WAITED SHORT TIME'),
(21, 2241, 'SQL*Net message from client', 'driver id', 1413697536, '#bytes', 1, NULL, 0, 'Idle', 0, 1543, 'WAITING'),
(33, 9014, 'SQL*Net message from client', 'driver id', 1413697536, '#bytes', 1, NULL, 0, 'Idle', 0, 12, 'WAITING'),
(41, 1207, 'enq: TX - row lock contention', 'name|mode', 1415053318, 'usn<<16 | slot', 720901, 'sequence', 1288, 'Application', 0, 318, 'WAITING'),
(57, 1185, 'enq: TX - row lock contention', 'name|mode', 1415053318, 'usn<<16 | slot', 589837, 'sequence', 4410, 'Application', 0, 315, 'WAITING'),
(63, 1402, 'enq: TX - row lock contention', 'name|mode', 1415053318, 'usn<<16 | slot', 655364, 'sequence', 3019, 'Application', 0, 311, 'WAITING'),
(72, 377, 'enq: TX - row lock contention', 'name|mode', 1415053318, 'usn<<16 | slot', 458770, 'sequence', 2231, 'Application', 0, 95, 'WAITING'),
(85, 1033, 'enq: TX - row lock contention', 'name|mode', 1415053318, 'usn<<16 | slot', 393219, 'sequence', 871, 'Application', 0, 142, 'WAITING'),
(94, 211, 'SQL*Net message from client', 'driver id', 1413697536, '#bytes', 1, NULL, 0, 'Idle', 0, 1377, 'WAITING'),
(101, 70418, 'SQL*Net message from client', 'driver id', 1413697536, '#bytes', 1, NULL, 0, 'Idle', 0, 14, 'WAITING'),
(108, 5120, 'SQL*Net message from client', 'driver id', 1413697536, '#bytes', 1, NULL, 0, 'Idle', 0, 2210, 'WAITING'),
(115, 61733, 'db file sequential read', 'file#', 5, 'block#', 318842, 'blocks', 1, 'User I/O', 0, 0, 'WAITING'),
(120, 90417, 'SQL*Net more data from client', 'driver id', 1413697536, '#bytes', 8192, NULL, 0, 'Network', -1, 0, 'WAITED SHORT TIME');

-- Locks and the sessions that wait for them ---------------------------------

-- A held lock has lmode > 0, a wait request > 0 on the same type, id1 and
-- id2; v$lock says which held ones block.
CREATE TABLE lab_lock (
  ADDR TEXT PRIMARY KEY,
  KADDR TEXT,
  SID INTEGER NOT NULL,
  TYPE TEXT NOT NULL,
  ID1 INTEGER,
  ID2 INTEGER,
  LMODE INTEGER,
  REQUEST INTEGER,
  CTIME INTEGER
);

CREATE INDEX lab_lock_resource ON lab_lock (type, id1, id2);

-- TX id1 is the undo segment number shifted 16 bits left plus the slot, id2
-- the sequence; TM id1 is the object id.
INSERT INTO lab_lock VALUES
('00000000A1C40010', '00000000A1C40038', 3, 'MR', 1, 0, 4, 0, 2097180),
('00000000A1C40080', '00000000A1C400A8', 3, 'MR', 2, 0, 4, 0, 2097180),
('00000000A1C400F0', '00000000A1C40118', 3, 'MR', 3, 0, 4, 0, 2097180),
('00000000A1C40160', '00000000A1C40188', 3, 'MR', 4, 0, 4, 0, 2097180),
('00000000A1C401D0', '00000000A1C401F8', 3, 'MR', 201, 0, 4, 0, 2097180),
('00000000A1C40240', '00000000A1C40268', 5, 'RT', 1, 0, 6, 0, 2097182),
('00000000A1C402B0', '00000000A1C402D8', 4, 'XR', 4, 0, 1, 0, 2097183),
('00000000A1C40320', '00000000A1C40348', 12, 'AE', 134, 0, 4, 0, 1821),
('00000000A1C40390', '00000000A1C403B8', 21, 'AE', 134, 0, 4, 0, 5415),
('00000000A1C40400', '00000000A1C40428', 33, 'AE', 134, 0, 4, 0, 870),
('00000000A1C40470', '00000000A1C40498', 41, 'AE', 134, 0, 4, 0, 9727),
('00000000A1C404E0', '00000000A1C40508', 57, 'AE', 134, 0, 4, 0, 9724),
('00000000A1C40550', '00000000A1C40578', 63, 'AE', 134, 0, 4, 0, 9740),
('00000000A1C405C0', '00000000A1C405E8', 72, 'AE', 134, 0, 4, 0, 2411),
('00000000A1C40630', '00000000A1C40658', 85, 'AE', 134, 0, 4, 0, 3178),
('00000000A1C406A0', '00000000A1C406C8', 94, 'AE', 134, 0, 4, 0, 3889),
('00000000A1C40710', '00000000A1C40738', 101, 'AE', 134, 0, 4, 0, 2079036),
('00000000A1C40780', '00000000A1C407A8', 108, 'AE', 134, 0, 4, 0, 13651),
('00000000A1C407F0', '00000000A1C40818', 115, 'AE', 134, 0, 4, 0, 1055),
('00000000A1C40860', '00000000A1C40888', 120, 'AE', 134, 0, 4, 0, 1765572),
('00000000A1C41010', '00000000A1C41038', 21, 'TM', 73181, 0, 3, 0, 1602),
('00000000A1C41080', '00000000A1C410A8', 21, 'TX', 262158, 12007, 6, 0, 1602),
('00000000A1C410F0', '00000000A1C41118', 41, 'TM', 73412, 0, 3, 0, 331),
('00000000A1C41160', '00000000A1C41188', 41, 'TX', 655364, 3019, 6, 0, 331),
('00000000A1C411D0', '00000000A1C411F8', 41, 'TX', 720901, 1288, 0, 6, 318),
('00000000A1C41240', '00000000A1C41268', 57, 'TM', 73412, 0, 3, 0, 327),
('00000000A1C412B0', '00000000A1C412D8', 57, 'TM', 73420, 0, 3, 0, 316),
('00000000A1C41320', '00000000A1C41348', 57, 'TX', 720901, 1288, 6, 0, 327),
('00000000A1C41390', '00000000A1C413B8', 57, 'TX', 589837, 4410, 0, 6, 315),
('00000000A1C41400', '00000000A1C41428', 63, 'TM', 73420, 0, 3, 0, 340),
('00000000A1C41470', '00000000A1C41498', 63, 'TM', 73412, 0, 3, 0, 312),
('00000000A1C414E0', '00000000A1C41508', 63, 'TX', 589837, 4410, 6, 0, 340),
('00000000A1C41550', '00000000A1C41578', 63, 'TX', 655364, 3019, 0, 6, 311),
('00000000A1C415C0', '00000000A1C415E8', 94, 'TM', 74050, 0, 3, 0, 1390),
('00000000A1C41630', '00000000A1C41658', 94, 'TX', 393219, 871, 6, 0, 1390),
('00000000A1C416A0', '00000000A1C416C8', 85, 'TM', 74050, 0, 3, 0, 151),
('00000000A1C41710', '00000000A1C41738', 85, 'TM', 74055, 0, 3, 0, 149),
('00000000A1C41780', '00000000A1C417A8', 85, 'TX', 458770, 2231, 6, 0, 149),
('00000000A1C417F0', '00000000A1C41818', 85, 'TX', 393219, 871, 0, 6, 142),
('00000000A1C41860', '00000000A1C41888', 72, 'TM', 74055, 0, 3, 0, 96),
('00000000A1C418D0', '00000000A1C418F8', 72, 'TX', 458770, 2231, 0, 6, 95);

CREATE TABLE v$locked_object (
  XIDUSN INTEGER,
  XIDSLOT INTEGER,
  XIDSQN INTEGER,
  OBJECT_ID INTEGER NOT NULL,
  SESSION_ID INTEGER NOT NULL,
  ORACLE_USERNAME TEXT,
  OS_USER_NAME TEXT,
  PROCESS TEXT,
  LOCKED_MODE INTEGER,
  PRIMARY KEY (session_id, object_id)
);

INSERT INTO v$locked_object VALUES
(4, 14, 12007, 73181, 21, 'SCOTT', 'scott', '1234', 3),
(10, 4, 3019, 73412, 41, 'APP_ORDER', 'appuser', '1234', 3),
(11, 5, 1288, 73412, 57, 'APP_ORDER', 'appuser', '1234', 3),
(11, 5, 1288, 73420, 57, 'APP_ORDER', 'appuser', '1234', 3),
(9, 13, 4410, 73420, 63, 'APP_PAY', 'payuser', '1234', 3),
(9, 13, 4410, 73412, 63, 'APP_PAY', 'payuser', '1234', 3),
(6, 3, 871, 74050, 94, 'FIN', '李娜', '6120:1072', 3),
(7, 18, 2231, 74050, 85, 'FIN', '王芳', '5528:7716', 3),
(7, 18, 2231, 74055, 85, 'FIN', '王芳', '5528:7716', 3),
(0, 0, 0, 74055, 72, 'FIN', '李娜', '6120:3344', 3);

CREATE TABLE dba_objects (
  OWNER TEXT NOT NULL,
  OBJECT_NAME TEXT NOT NULL,
  OBJECT_ID INTEGER PRIMARY KEY,
  DATA_OBJECT_ID INTEGER,
  OBJECT_TYPE TEXT,
  CREATED TEXT,
  LAST_DDL_TIME TEXT,
  STATUS TEXT
);

INSERT INTO dba_objects VALUES
('SYS', 'OBJ$', 18, 18, 'TABLE', '2019-04-17 00:56:04', '2026-11-28 06:13:10', 'VALID'),
('SCOTT', 'DEPT', 73179, 73179, 'TABLE', '2023-03-14 10:02:11', '2023-03-14 10:02:11', 'VALID'),
('SCOTT', 'EMP', 73181, 73181, 'TABLE', '2023-03-14 10:02:12', '2024-06-02 15:40:51', 'VALID'),
('HR', 'EMPLOYEES', 73280, 73280, 'TABLE', '2023-03-15 09:12:30', '2025-01-09 11:20:04', 'VALID'),
('APP_ORDER', 'ORDERS', 73412, 73412, 'TABLE', '2023-04-02 14:30:00', '2026-10-18 02:15:33', 'VALID'),
('APP_ORDER', 'PK_ORDERS', 73413, 73413, 'INDEX', '2023-04-02 14:30:00', '2026-10-18 02:15:33', 'VALID'),
('APP_ORDER', 'ORDER_ITEMS', 73415, 73415, 'TABLE', '2023-04-02 14:30:02', '2026-10-18 02:15:35', 'VALID'),
('APP_PAY', 'PAYMENTS', 73420, 73420, 'TABLE', '2023-04-02 14:41:19', '2026-07-30 01:05:12', 'VALID'),
('FIN', 'GL_LEDGER', 74050, 74050, 'TABLE', '2023-06-20 16:03:48', '2026-12-01 00:30:00', 'VALID'),
('FIN', 'GL_PERIOD', 74055, 74055, 'TABLE', '2023-06-20 16:03:51', '2026-12-01 00:30:02', 'VALID');

-- What is read from the locks: who waits for whom, which held locks block,
-- and the sessions as Oracle shows them. A deadlock is waits that close a
-- cycle.
CREATE VIEW dba_waiters AS
SELECT w.sid AS WAITING_SESSION, h.sid AS HOLDING_SESSION,
       CASE w.type WHEN 'TX' THEN 'Transaction' WHEN 'TM' THEN 'DML' ELSE w.type END AS LOCK_TYPE,
       CASE h.lmode WHEN 1 THEN 'Null' WHEN 2 THEN 'Row-S (SS)' WHEN 3 THEN 'Row-X (SX)'
                    WHEN 4 THEN 'Share' WHEN 5 THEN 'S/Row-X (SSX)' WHEN 6 THEN 'Exclusive'
                    ELSE 'None' END AS MODE_HELD,
       CASE w.request WHEN 1 THEN 'Null' WHEN 2 THEN 'Row-S (SS)' WHEN 3 THEN 'Row-X (SX)'
                      WHEN 4 THEN 'Share' WHEN 5 THEN 'S/Row-X (SSX)' WHEN 6 THEN 'Exclusive'
                      ELSE 'None' END AS MODE_REQUESTED,
       CAST(w.id1 AS TEXT) AS LOCK_ID1, CAST(w.id2 AS TEXT) AS LOCK_ID2
  FROM lab_lock w
  JOIN lab_lock h ON h.type = w.type AND h.id1 = w.id1 AND h.id2 = w.id2
                 AND h.lmode > 0 AND h.sid != w.sid
 WHERE w.request > 0
 ORDER BY w.sid, h.sid;

CREATE VIEW v$lock AS
SELECT l.addr, l.kaddr, l.sid, l.type, l.id1, l.id2, l.lmode, l.request, l.ctime,
       CASE WHEN l.lmode > 0 AND EXISTS (SELECT 1 FROM lab_lock w
                                          WHERE w.request > 0 AND w.sid != l.sid AND w.type = l.type
                                            AND w.id1 = l.id1 AND w.id2 = l.id2)
            THEN 1 ELSE 0 END AS BLOCK,
       0 AS CON_ID
  FROM lab_lock l;

-- The end of each chain of waits: NULL for a session in a cycle.
CREATE VIEW lab_final_blocker AS
WITH RECURSIVE chain(sid, holder, depth) AS (
  SELECT waiting_session, holding_session, 1 FROM dba_waiters
  UNION
  SELECT c.sid, w.holding_session, c.depth + 1
    FROM chain c JOIN dba_waiters w ON w.waiting_session = c.holder
   WHERE c.depth < 1000 AND w.holding_session != c.sid)
SELECT sid, min(holder) AS holder FROM chain c
 WHERE NOT EXISTS (SELECT 1 FROM dba_waiters w WHERE w.waiting_session = c.holder)
 GROUP BY sid;

CREATE VIEW v$session AS
SELECT s.sid, s."serial#", s.paddr, s.username, s.command, s.status, s.osuser, s.process,
       s.machine, s.terminal, s.program, s.type, s.sql_id, s.module, s.logon_time,
       w.event, w.wait_class, w.state, w.seconds_in_wait,
       (SELECT min(holding_session) FROM dba_waiters WHERE waiting_session = s.sid) AS BLOCKING_SESSION,
       CASE WHEN EXISTS (SELECT 1 FROM dba_waiters WHERE waiting_session = s.sid) THEN 'VALID'
            WHEN w.state = 'WAITING' THEN 'NO HOLDER' ELSE 'NOT IN WAIT' END AS BLOCKING_SESSION_STATUS,
       CASE WHEN EXISTS (SELECT 1 FROM dba_waiters WHERE waiting_session = s.sid) THEN 1 END
         AS BLOCKING_INSTANCE,
       f.holder AS FINAL_BLOCKING_SESSION,
       CASE WHEN f.holder IS NOT NULL THEN 'VALID'
            WHEN EXISTS (SELECT 1 FROM dba_waiters WHERE waiting_session = s.sid) THEN 'UNKNOWN'
            WHEN w.state = 'WAITING' THEN 'NO HOLDER' ELSE 'NOT IN WAIT' END
         AS FINAL_BLOCKING_SESSION_STATUS,
       CASE WHEN f.holder IS NOT NULL THEN 1 END AS FINAL_BLOCKING_INSTANCE,
       coalesce(s.username, 'SYS') AS SCHEMANAME, s.action, s.client_info, s.prev_sql_id,
       s.sql_exec_start, w."seq#", w.p1text, w.p1, w.p2text, w.p2, w.p3text, w.p3, w.wait_time,
       w.seconds_in_wait * 1000000 AS WAIT_TIME_MICRO, w.seconds_in_wait AS LAST_CALL_ET,
       'DEDICATED' AS SERVER,
       CASE WHEN s.type = 'BACKGROUND' THEN 'SYS$BACKGROUND' ELSE 'orcl' END AS SERVICE_NAME,
       (SELECT l.kaddr FROM lab_lock l WHERE l.sid = s.sid AND l.request > 0) AS LOCKWAIT,
       CASE WHEN s.sql_id IS NOT NULL THEN 0 END AS SQL_CHILD_NUMBER,
       0 AS CON_ID
  FROM lab_session s
  LEFT JOIN v$session_wait w ON w.sid = s.sid
  LEFT JOIN lab_final_blocker f ON f.sid = s.sid;

-- Writes to v$session reach its base table.
CREATE TRIGGER lab_session_insert INSTEAD OF INSERT ON v$session
BEGIN
  INSERT INTO lab_session (sid, "serial#", paddr, username, command, status, osuser, process,
                           machine, terminal, program, type, sql_id, module, logon_time, action,
                           client_info, prev_sql_id, sql_exec_start)
  VALUES (NEW.sid, NEW."serial#", NEW.paddr, NEW.username, NEW.command, NEW.status, NEW.osuser,
          NEW.process, NEW.machine, NEW.terminal, NEW.program, NEW.type, NEW.sql_id, NEW.module,
          NEW.logon_time, NEW.action, NEW.client_info, NEW.prev_sql_id, NEW.sql_exec_start);
END;

CREATE TRIGGER lab_session_update INSTEAD OF UPDATE ON v$session
BEGIN
  UPDATE lab_session
     SET sid = NEW.sid, "serial#" = NEW."serial#", paddr = NEW.paddr, username = NEW.username,
         command = NEW.command, status = NEW.status, osuser = NEW.osuser, process = NEW.process,
         machine = NEW.machine, terminal = NEW.terminal, program = NEW.program, type = NEW.type,
         sql_id = NEW.sql_id, module = NEW.module, logon_time = NEW.logon_time, action = NEW.action,
         client_info = NEW.client_info, prev_sql_id = NEW.prev_sql_id,
         sql_exec_start = NEW.sql_exec_start
   WHERE sid = OLD.sid;
END;

CREATE TRIGGER lab_session_delete INSTEAD OF DELETE ON v$session
BEGIN
  DELETE FROM lab_session WHERE sid = OLD.sid;
END;

-- A kill statement ends a session: inserting (sid, serial#) here removes the
-- session's rows everywhere in one statement, or fails as the instance would.
CREATE VIEW lab_kill_session AS SELECT sid, "serial#" FROM lab_session;

CREATE TRIGGER lab_kill_session_end INSTEAD OF INSERT ON lab_kill_session
BEGIN
  SELECT RAISE(ABORT, 'ORA-00030: User session ID does not exist.')
   WHERE NOT EXISTS (SELECT 1 FROM lab_session
                      WHERE sid = NEW.sid AND "serial#" = NEW."serial#");
  SELECT RAISE(ABORT, 'ORA-00029: session is not a user session')
   WHERE EXISTS (SELECT 1 FROM lab_session WHERE sid = NEW.sid AND type = 'BACKGROUND');
  -- The killed session's transactions end, so those waiting for them go on.
  DELETE FROM lab_lock
   WHERE request > 0 AND EXISTS (SELECT 1 FROM lab_lock h
                                  WHERE h.sid = NEW.sid AND h.lmode > 0 AND h.type = lab_lock.type
                                    AND h.id1 = lab_lock.id1 AND h.id2 = lab_lock.id2);
  DELETE FROM lab_lock WHERE sid = NEW.sid;
  DELETE FROM v$locked_object WHERE session_id = NEW.sid;
  DELETE FROM v$session_wait WHERE sid = NEW.sid;
  DELETE FROM v$sesstat WHERE sid = NEW.sid;
  DELETE FROM v$sess_io WHERE sid = NEW.sid;
  DELETE FROM v$process WHERE addr = (SELECT paddr FROM lab_session WHERE sid = NEW.sid);
  DELETE FROM lab_session WHERE sid = NEW.sid;
END;

-- Storage ---------------------------------------------------------------------

CREATE TABLE dba_tablespaces (
  TABLESPACE_NAME TEXT PRIMARY KEY,
  BLOCK_SIZE INTEGER,
  INITIAL_EXTENT INTEGER,
  NEXT_EXTENT INTEGER,
  MIN_EXTENTS INTEGER,
  MAX_EXTENTS INTEGER,
  PCT_INCREASE INTEGER,
  STATUS TEXT,
  CONTENTS TEXT,
  LOGGING TEXT,
  EXTENT_MANAGEMENT TEXT,
  ALLOCATION_TYPE TEXT,
  SEGMENT_SPACE_MANAGEMENT TEXT,
  BIGFILE TEXT
);

INSERT INTO dba_tablespaces VALUES
('SYSTEM', 8192, 65536, NULL, 1, 2147483645, NULL, 'ONLINE', 'PERMANENT', 'LOGGING', 'LOCAL', 'SYSTEM', 'MANUAL', 'NO'),
('SYSAUX', 8192, 65536, NULL, 1, 2147483645, NULL, 'ONLINE', 'PERMANENT', 'LOGGING', 'LOCAL', 'SYSTEM', 'AUTO', 'NO'),
('UNDOTBS1', 8192, 65536, NULL, 1, 2147483645, NULL, 'ONLINE', 'UNDO', 'LOGGING', 'LOCAL', 'SYSTEM', 'MANUAL', 'NO'),
('TEMP', 8192, 1048576, 1048576, 1, NULL, 0, 'ONLINE', 'TEMPORARY', 'NOLOGGING', 'LOCAL', 'UNIFORM', 'MANUAL', 'NO'),
('TEMP_BATCH', 8192, 1048576, 1048576, 1, NULL, 0, 'ONLINE', 'TEMPORARY', 'NOLOGGING', 'LOCAL', 'UNIFORM', 'MANUAL', 'NO'),
('USERS', 8192, 65536, NULL, 1, 2147483645, NULL, 'ONLINE', 'PERMANENT', 'LOGGING', 'LOCAL', 'SYSTEM', 'AUTO', 'NO'),
('APP_DATA', 8192, 65536, NULL, 1, 2147483645, NULL, 'ONLINE', 'PERMANENT', 'LOGGING', 'LOCAL', 'SYSTEM', 'AUTO', 'NO'),
('APP_INDEX', 8192, 65536, NULL, 1, 2147483645, NULL, 'ONLINE', 'PERMANENT', 'LOGGING', 'LOCAL', 'SYSTEM', 'AUTO', 'NO'),
('ARCHIVE_2019', 8192, 65536, NULL, 1, 2147483645, NULL, 'READ ONLY', 'PERMANENT', 'LOGGING', 'LOCAL', 'SYSTEM', 'AUTO', 'NO');

CREATE TABLE dba_data_files (
  FILE_NAME TEXT NOT NULL,
  FILE_ID INTEGER PRIMARY KEY,
  TABLESPACE_NAME TEXT NOT NULL,
  BYTES INTEGER,
  BLOCKS INTEGER,
  STATUS TEXT,
  RELATIVE_FNO INTEGER,
  AUTOEXTENSIBLE TEXT,
  MAXBYTES INTEGER,
  ONLINE_STATUS TEXT
);

INSERT INTO dba_data_files VALUES
('/u01/app/oracle/oradata/ORCL/system01.dbf', 1, 'SYSTEM', 943718400, 115200, 'AVAILABLE', 1, 'YES', 34359721984, 'SYSTEM'),
('/u01/app/oracle/oradata/ORCL/sysaux01.dbf', 2, 'SYSAUX', 1258291200, 153600, 'AVAILABLE', 2, 'YES', 34359721984, 'ONLINE'),
('/u01/app/oracle/oradata/ORCL/undotbs01.dbf', 3, 'UNDOTBS1', 524288000, 64000, 'AVAILABLE', 3, 'YES', 34359721984, 'ONLINE'),
('/u01/app/oracle/oradata/ORCL/users01.dbf', 4, 'USERS', 104857600, 12800, 'AVAILABLE', 4, 'YES', 34359721984, 'ONLINE'),
('/u02/oradata/ORCL/app_data01.dbf', 5, 'APP_DATA', 4294967296, 524288, 'AVAILABLE', 5, 'NO', 0, 'ONLINE'),
('/u02/oradata/ORCL/app_data02.dbf', 6, 'APP_DATA', 2147483648, 262144, 'AVAILABLE', 6, 'NO', 0, 'ONLINE'),
('/u02/oradata/ORCL/app_index01.dbf', 7, 'APP_INDEX', 1073741824, 131072, 'AVAILABLE', 7, 'NO', 0, 'ONLINE'),
('/u03/oradata/ORCL/archive_2019_01.dbf', 8, 'ARCHIVE_2019', 536870912, 65536, 'AVAILABLE', 8, 'NO', 0, 'ONLINE');

CREATE TABLE dba_temp_files (
  FILE_NAME TEXT NOT NULL,
  FILE_ID INTEGER PRIMARY KEY,
  TABLESPACE_NAME TEXT NOT NULL,
  BYTES INTEGER,
  BLOCKS INTEGER,
  STATUS TEXT,
  RELATIVE_FNO INTEGER,
  AUTOEXTENSIBLE TEXT
);

INSERT INTO dba_temp_files VALUES
('/u01/app/oracle/oradata/ORCL/temp01.dbf', 1, 'TEMP', 209715200, 25600, 'ONLINE', 1, 'YES'),
('/u02/oradata/ORCL/temp_batch01.dbf', 2, 'TEMP_BATCH', 104857600, 12800, 'ONLINE', 1, 'NO');

CREATE TABLE dba_free_space (
  TABLESPACE_NAME TEXT NOT NULL,
  FILE_ID INTEGER,
  BLOCK_ID INTEGER,
  BYTES INTEGER,
  BLOCKS INTEGER,
  RELATIVE_FNO INTEGER
);

-- APP_INDEX has no free extent left.
INSERT INTO dba_free_space VALUES
('SYSTEM', 1, 113664, 7340032, 896, 1),
('SYSTEM', 1, 114560, 1048576, 128, 1),
('SYSAUX', 2, 120832, 62914560, 7680, 2),
('SYSAUX', 2, 140288, 20971520, 2560, 2),
('SYSAUX', 2, 151552, 5242880, 640, 2),
('UNDOTBS1', 3, 5120, 440401920, 53760, 3),
('USERS', 4, 816, 98041856, 11968, 4),
('APP_DATA', 5, 445952, 641728512, 78336, 5),
('APP_DATA', 6, 98304, 1342177280, 163840, 6),
('APP_DATA', 6, 261120, 8388608, 1024, 6),
('ARCHIVE_2019', 8, 65152, 3145728, 384, 8);

CREATE TABLE dba_undo_extents (
  OWNER TEXT,
  SEGMENT_NAME TEXT,
  TABLESPACE_NAME TEXT NOT NULL,
  EXTENT_ID INTEGER,
  FILE_ID INTEGER,
  BLOCK_ID INTEGER,
  BYTES INTEGER,
  BLOCKS INTEGER,
  STATUS TEXT
);

INSERT INTO dba_undo_extents VALUES
('SYS', '_SYSSMU6_2443381498$', 'UNDOTBS1', 0, 3, 144, 1048576, 128, 'ACTIVE'),
('SYS', '_SYSSMU7_1165873922$', 'UNDOTBS1', 0, 3, 272, 1048576, 128, 'ACTIVE'),
('SYS', '_SYSSMU9_1126410412$', 'UNDOTBS1', 0, 3, 400, 1048576, 128, 'ACTIVE'),
('SYS', '_SYSSMU10_1197734989$', 'UNDOTBS1', 0, 3, 528, 1048576, 128, 'ACTIVE'),
('SYS', '_SYSSMU11_3010372147$', 'UNDOTBS1', 0, 3, 656, 1048576, 128, 'ACTIVE'),
('SYS', '_SYSSMU1_3724004606$', 'UNDOTBS1', 1, 3, 1024, 16777216, 2048, 'UNEXPIRED'),
('SYS', '_SYSSMU2_2996391332$', 'UNDOTBS1', 1, 3, 3072, 29360128, 3584, 'UNEXPIRED'),
('SYS', '_SYSSMU3_1723003836$', 'UNDOTBS1', 2, 3, 7168, 31457280, 3840, 'EXPIRED');

CREATE TABLE gv$sort_segment (
  INST_ID INTEGER,
  TABLESPACE_NAME TEXT NOT NULL,
  SEGMENT_FILE INTEGER,
  SEGMENT_BLOCK INTEGER,
  EXTENT_SIZE INTEGER,
  CURRENT_USERS INTEGER,
  TOTAL_EXTENTS INTEGER,
  TOTAL_BLOCKS INTEGER,
  USED_EXTENTS INTEGER,
  USED_BLOCKS INTEGER,
  FREE_EXTENTS INTEGER,
  FREE_BLOCKS INTEGER
);

-- TEMP_BATCH has no sort segment yet.
INSERT INTO gv$sort_segment VALUES
(1, 'TEMP', 0, 0, 128, 2, 95, 12160, 30, 3840, 65, 8320);

CREATE TABLE v$filestat (
  "FILE#" INTEGER PRIMARY KEY,
  PHYRDS INTEGER,
  PHYWRTS INTEGER,
  PHYBLKRD INTEGER,
  PHYBLKWRT INTEGER,
  SINGLEBLKRDS INTEGER,
  READTIM INTEGER,
  WRITETIM INTEGER,
  SINGLEBLKRDTIM INTEGER,
  AVGIOTIM INTEGER,
  LSTIOTIM INTEGER,
  MINIOTIM INTEGER,
  MAXIORTM INTEGER,
  MAXIOWTM INTEGER
);

INSERT INTO v$filestat VALUES
(1, 1102845, 84120, 1720344, 118207, 1004112, 88213, 10422, 71204, 0, 0, 0, 41, 18),
(2, 2204391, 402118, 3610922, 601733, 1988204, 190442, 48811, 160318, 0, 1, 0, 77, 35),
(3, 20411, 1588204, 20588, 2911044, 20377, 1422, 201874, 1401, 0, 0, 0, 12, 40),
(4, 8120, 3307, 9211, 4410, 7788, 611, 402, 580, 0, 0, 0, 9, 6),
(5, 9807745, 1204418, 31188420, 2210874, 7704213, 1208844, 173020, 904477, 0, 1, 0, 118, 52),
(6, 4401873, 622093, 12044102, 1009221, 3120448, 540233, 88416, 401178, 0, 1, 0, 96, 47),
(7, 3318002, 940512, 3904418, 1412088, 3217745, 301447, 120883, 288102, 0, 1, 0, 61, 44),
(8, 1204, 0, 9632, 0, 1, 188, 0, 0, 0, 0, 0, 4, 0);

-- The database and the instance ---------------------------------------------

CREATE TABLE v$database (
  DBID INTEGER,
  NAME TEXT,
  CREATED TEXT,
  RESETLOGS_TIME TEXT,
  LOG_MODE TEXT,
  CONTROLFILE_TYPE TEXT,
  OPEN_MODE TEXT,
  PROTECTION_MODE TEXT,
  PROTECTION_LEVEL TEXT,
  DATABASE_ROLE TEXT,
  SWITCHOVER_STATUS TEXT,
  DATAGUARD_BROKER TEXT,
  GUARD_STATUS TEXT,
  FORCE_LOGGING TEXT,
  PLATFORM_NAME TEXT,
  DB_UNIQUE_NAME TEXT,
  CDB TEXT
);

INSERT INTO v$database VALUES
(1659802374, 'ORCL', '2023-03-14 09:27:55', '2023-03-14 09:27:55', 'ARCHIVELOG', 'CURRENT', 'READ WRITE', 'MAXIMUM PERFORMANCE', 'MAXIMUM PERFORMANCE', 'PRIMARY', 'TO STANDBY', 'DISABLED', 'NONE', 'YES', 'Linux x86 64-bit', 'ORCL', 'NO');

CREATE TABLE v$instance (
  INSTANCE_NUMBER INTEGER,
  INSTANCE_NAME TEXT,
  HOST_NAME TEXT,
  VERSION TEXT,
  VERSION_FULL TEXT,
  STARTUP_TIME TEXT,
  STATUS TEXT,
  PARALLEL TEXT,
  "THREAD#" INTEGER,
  ARCHIVER TEXT,
  LOG_SWITCH_WAIT TEXT,
  LOGINS TEXT,
  SHUTDOWN_PENDING TEXT,
  DATABASE_STATUS TEXT,
  INSTANCE_ROLE TEXT,
  ACTIVE_STATE TEXT,
  BLOCKED TEXT,
  EDITION TEXT
);

INSERT INTO v$instance VALUES
(1, 'orcl', 'dbhost01', '19.0.0.0.0', '19.18.0.0.0', '2026-11-28 06:12:41', 'OPEN', 'NO', 1, 'STARTED', NULL, 'ALLOWED', 'NO', 'ACTIVE', 'PRIMARY_INSTANCE', 'NORMAL', 'NO', 'EE');

-- What utl_inaddr answers on the database host.
CREATE TABLE lab_utl_inaddr (
  HOST_NAME TEXT NOT NULL,
  HOST_ADDRESS TEXT NOT NULL
);

INSERT INTO lab_utl_inaddr VALUES ('dbhost01', '10.20.30.41');

-- Statistics, caches and memory ---------------------------------------------

CREATE TABLE v$sysstat (
  "STATISTIC#" INTEGER PRIMARY KEY,
  NAME TEXT NOT NULL,
  CLASS INTEGER,
  VALUE INTEGER
);

-- Buffer cache hit ratio: 100 * (1 - 45131228 / (48213907 + 2031844516)) = 97.83.
INSERT INTO v$sysstat VALUES
(0, 'logons cumulative', 1, 284417),
(6, 'user commits', 1, 18820431),
(12, 'CPU used by this session', 1, 8411520),
(14, 'session logical reads', 1, 2080058423),
(21, 'OS User level CPU time', 16, 36400),
(22, 'OS System call CPU time', 16, 9120),
(142, 'db block gets', 8, 48213907),
(146, 'consistent gets', 8, 2031844516),
(153, 'physical reads', 8, 45131228),
(1093, 'parse count (total)', 64, 40218844),
(1099, 'execute count', 64, 221904117);

CREATE TABLE v$rowcache (
  "CACHE#" INTEGER,
  TYPE TEXT,
  "SUBORDINATE#" INTEGER,
  PARAMETER TEXT,
  COUNT INTEGER,
  USAGE INTEGER,
  FIXED INTEGER,
  GETS INTEGER,
  GETMISSES INTEGER,
  SCANS INTEGER,
  MODIFICATIONS INTEGER
);

INSERT INTO v$rowcache VALUES
(0, 'PARENT', NULL, 'dc_tablespaces', 11, 11, 0, 30418821, 22, 0, 0),
(3, 'PARENT', NULL, 'dc_rollback_segments', 48, 48, 1, 4410283, 41, 0, 14),
(8, 'PARENT', NULL, 'dc_objects', 9120, 9120, 85, 128840112, 412087, 0, 18841),
(10, 'PARENT', NULL, 'dc_users', 62, 62, 0, 88120449, 2115, 0, 0),
(11, 'PARENT', NULL, 'dc_objects', 7705, 7705, 0, 40218833, 90184, 0, 3021),
(13, 'PARENT', NULL, 'dc_sequences', 34, 34, 0, 2240187, 4480, 0, 2240180),
(16, 'PARENT', NULL, 'dc_histogram_defs', 25811, 25811, 0, 61204772, 1108442, 0, 9012),
(17, 'PARENT', NULL, 'dc_segments', 3310, 3310, 0, 9804117, 150388, 0, 1284);

CREATE TABLE v$librarycache (
  NAMESPACE TEXT PRIMARY KEY,
  GETS INTEGER,
  GETHITS INTEGER,
  GETHITRATIO REAL,
  PINS INTEGER,
  PINHITS INTEGER,
  PINHITRATIO REAL,
  RELOADS INTEGER,
  INVALIDATIONS INTEGER
);

INSERT INTO v$librarycache VALUES
('SQL AREA', 40218844, 38804120, 0.9648, 221904117, 219418220, 0.9888, 88417, 20418),
('TABLE/PROCEDURE', 18840221, 18611874, 0.9879, 60228417, 59801877, 0.9929, 12044, 0),
('BODY', 2204117, 2198820, 0.9976, 30114208, 30101744, 0.9996, 411, 0),
('TRIGGER', 884120, 882014, 0.9976, 1204477, 1202233, 0.9981, 37, 0),
('INDEX', 120448, 110874, 0.9205, 188204, 170118, 0.9039, 2201, 0),
('CLUSTER', 440118, 438807, 0.997, 604412, 602228, 0.9964, 14, 0);

CREATE TABLE v$sgastat (
  POOL TEXT,
  NAME TEXT NOT NULL,
  BYTES INTEGER
);

INSERT INTO v$sgastat VALUES
('shared pool', 'free memory', 207618048),
('shared pool', 'SQLA', 220200960),
('shared pool', 'KGLH0', 125829120),
('shared pool', 'KGLS', 31457280),
('shared pool', 'row cache', 18874368),
('shared pool', 'db_block_hash_buckets', 22544384),
('large pool', 'free memory', 62914560),
('large pool', 'PX msg pool', 4194304),
('java pool', 'free memory', 67108864),
('streams pool', 'free memory', 33554432),
(NULL, 'fixed_sga', 8900384),
(NULL, 'buffer_cache', 3221225472),
(NULL, 'log_buffer', 7880704),
(NULL, 'shared_io_pool', 134217728);

CREATE TABLE v$sga (
  NAME TEXT PRIMARY KEY,
  VALUE INTEGER
);

INSERT INTO v$sga VALUES
('Fixed Size', 8900384),
('Variable Size', 1207959552),
('Database Buffers', 3221225472),
('Redo Buffers', 7880704);

-- Rollback segments -----------------------------------------------------------

CREATE TABLE dba_rollback_segs (
  SEGMENT_NAME TEXT PRIMARY KEY,
  OWNER TEXT,
  TABLESPACE_NAME TEXT,
  SEGMENT_ID INTEGER,
  FILE_ID INTEGER,
  BLOCK_ID INTEGER,
  INITIAL_EXTENT INTEGER,
  NEXT_EXTENT INTEGER,
  MIN_EXTENTS INTEGER,
  MAX_EXTENTS INTEGER,
  PCT_INCREASE INTEGER,
  STATUS TEXT,
  INSTANCE_NUM TEXT,
  RELATIVE_FNO INTEGER
);

INSERT INTO dba_rollback_segs VALUES
('SYSTEM', 'SYS', 'SYSTEM', 0, 1, 128, 114688, 57344, 1, 32765, NULL, 'ONLINE', NULL, 1),
('_SYSSMU1_3724004606$', 'PUBLIC', 'UNDOTBS1', 1, 3, 128, 131072, 65536, 2, 32765, NULL, 'ONLINE', NULL, 3),
('_SYSSMU2_2996391332$', 'PUBLIC', 'UNDOTBS1', 2, 3, 144, 131072, 65536, 2, 32765, NULL, 'ONLINE', NULL, 3),
('_SYSSMU3_1723003836$', 'PUBLIC', 'UNDOTBS1', 3, 3, 160, 131072, 65536, 2, 32765, NULL, 'ONLINE', NULL, 3);

CREATE TABLE v$rollname (
  USN INTEGER PRIMARY KEY,
  NAME TEXT NOT NULL
);

INSERT INTO v$rollname VALUES
(0, 'SYSTEM'),
(1, '_SYSSMU1_3724004606$'),
(2, '_SYSSMU2_2996391332$'),
(3, '_SYSSMU3_1723003836$');

CREATE TABLE v$rollstat (
  USN INTEGER PRIMARY KEY,
  LATCH INTEGER,
  EXTENTS INTEGER,
  RSSIZE INTEGER,
  WRITES INTEGER,
  XACTS INTEGER,
  GETS INTEGER,
  WAITS INTEGER,
  OPTSIZE INTEGER,
  HWMSIZE INTEGER,
  SHRINKS INTEGER,
  WRAPS INTEGER,
  EXTENDS INTEGER,
  AVESHRINK INTEGER,
  AVEACTIVE INTEGER,
  STATUS TEXT,
  CUREXT INTEGER,
  CURBLK INTEGER
);

INSERT INTO v$rollstat VALUES
(0, 0, 6, 385024, 9430, 0, 1184, 3, NULL, 385024, 0, 0, 0, 0, 0, 'ONLINE', 2, 3),
(1, 1, 34, 17948672, 88120448, 1, 402118, 12, NULL, 33677312, 4, 71, 20, 8912896, 1204, 'ONLINE', 12, 40),
(2, 2, 29, 30531584, 71204416, 0, 388407, 7, NULL, 30531584, 2, 64, 17, 6291456, 880, 'ONLINE', 9, 112),
(3, 3, 31, 32571392, 69882012, 0, 370211, 9, NULL, 32571392, 3, 58, 19, 7340032, 912, 'ONLINE', 30, 7);

-- The operating system as the instance sees it ------------------------------

CREATE TABLE v$osstat (
  STAT_NAME TEXT PRIMARY KEY,
  VALUE INTEGER,
  OSSTAT_ID INTEGER,
  COMMENTS TEXT,
  CUMULATIVE TEXT
);

-- The *_TICKS figures of older releases are kept beside the *_TIME ones.
INSERT INTO v$osstat VALUES
('NUM_CPUS', 16, 0, 'Number of active CPUs', 'NO'),
('NUM_CPU_CORES', 8, 16, 'Number of CPU cores', 'NO'),
('IDLE_TIME', 288604120, 1, 'Time (centi-secs) that CPUs have been in the idle state', 'YES'),
('BUSY_TIME', 93218754, 2, 'Time (centi-secs) that CPUs have been in the busy state', 'YES'),
('USER_TIME', 70224418, 3, 'Time (centi-secs) spent in user code', 'YES'),
('SYS_TIME', 22994336, 4, 'Time (centi-secs) spent in the kernel', 'YES'),
('IOWAIT_TIME', 4102877, 5, 'Time (centi-secs) spent waiting for IO', 'YES'),
('IDLE_TICKS', 288604120, 1001, 'Number of clock ticks that CPUs have been idle', 'YES'),
('BUSY_TICKS', 93218754, 1002, 'Number of clock ticks that CPUs have been busy', 'YES'),
('PHYSICAL_MEMORY_BYTES', 68719476736, 1008, 'Physical memory size in bytes', 'NO');

-- The shared SQL area ---------------------------------------------------------

CREATE TABLE v$sqlarea (
  SQL_ID TEXT PRIMARY KEY,
  SQL_TEXT TEXT,
  SHARABLE_MEM INTEGER,
  PERSISTENT_MEM INTEGER,
  RUNTIME_MEM INTEGER,
  EXECUTIONS INTEGER,
  DISK_READS INTEGER,
  BUFFER_GETS INTEGER,
  ROWS_PROCESSED INTEGER,
  CPU_TIME INTEGER,
  ELAPSED_TIME INTEGER,
  MODULE TEXT,
  PARSING_SCHEMA_NAME TEXT,
  FIRST_LOAD_TIME TEXT
);

-- Fourteen statements above 1048576 bytes of sharable memory, twelve above
-- 1000 disk reads and nineteen above 10000 buffer gets.
INSERT INTO v$sqlarea VALUES
('4mfp8z1yd6k0s', 'SELECT /* 销售日报 */ r.region_name, SUM(o.amount) FROM app_order.orders o JOIN app_order.regions r ON r.region_id = o.region_id WHERE o.order_date >= TRUNC(SYSDATE) GROUP BY r.region_name', 4718592, 102400, 3145728, 412, 3917450, 48802811, 4120, 240518000, 1804221000, '销售日报', 'RPT_USER', '2026-12-22/08:55:03'),
('7bq2w9x4c1m8n', 'SELECT /*+ FULL(l) */ l.account_id, SUM(l.debit) - SUM(l.credit) FROM fin.gl_ledger l WHERE l.period_id = :1 GROUP BY l.account_id', 3932160, 88064, 2621440, 31, 1204877, 9904412, 30221, 90124000, 402117000, '月末结账', 'FIN', '2026-12-22/07:30:11'),
('1w8dmq6pa3zt0', 'select e.employee_id, e.last_name, d.department_name from hr.employees e, hr.departments d where e.department_id = d.department_id order by 2', 3604480, 40960, 1048576, 88, 182044, 2737796, 9416, 18730000, 95520000, '数据查询工具', 'HR', '2026-12-22/09:03:49'),
('6dq0w5kzr9m7e', 'UPDATE app_pay.payments SET status = :1, reconciled_at = SYSTIMESTAMP WHERE payment_id = :2', 3276800, 30720, 786432, 120447, 902, 46829, 120446, 1205000, 8840000, '支付对账', 'APP_PAY', '2026-12-22/06:29:58'),
('0zz9ag3p2k1xm', 'SELECT order_id, customer_id, amount FROM app_order.orders WHERE status = :1 AND created_at < :2 FOR UPDATE SKIP LOCKED', 2949120, 35840, 917504, 88120, 9530, 361924, 44018, 3007000, 20115000, 'order-service', 'APP_ORDER', '2026-12-22/05:12:36'),
('9ra3c7vxe2q5h', 'UPDATE fin.gl_ledger SET posted = ''Y'' WHERE voucher_id = :1 /* 凭证过账 */', 2621440, 25600, 655360, 4410, 1208, 65291, 4410, 1733000, 12880000, '月末结账', 'FIN', '2026-12-22/08:02:40'),
('8f2kq1a9wzx3d', 'UPDATE app_order.orders SET status = ''SETTLED'' WHERE order_id = :1', 2490368, 24576, 589824, 204118, 611, 41405, 204117, 927000, 6612000, '订单结算', 'APP_ORDER', '2026-12-22/06:30:11'),
('3hy7b0ctf4n2u', 'UPDATE app_pay.payments SET order_status = ''SETTLED'' WHERE order_id = :1', 2359296, 24576, 589824, 198204, 584, 40308, 198203, 884000, 6240000, '订单结算', 'APP_ORDER', '2026-12-22/06:30:14'),
('5c9xv2mhq8r1k', 'select sid, serial#, username, status from v$session where username is not null', 2228224, 20480, 524288, 14, 88, 40213, 168, 311000, 402000, 'sqlplus@dbhost01 (TNS V1-V3)', 'SYS', '2026-12-22/08:41:20'),
('2tk8n6sjw1p4b', 'UPDATE fin.gl_period SET closed = ''Y'' WHERE period_id = :1', 2097152, 20480, 458752, 12, 330, 18505, 11, 412000, 3120000, '月末结账', 'FIN', '2026-12-22/08:15:27'),
('a4n7t2ry8w0qe', 'SELECT /* 库存预警 */ sku, qty_on_hand FROM app_order.inventory WHERE qty_on_hand < reorder_level', 1966080, 18432, 393216, 2880, 120448, 30118437, 40114, 118264000, 880412000, 'REPL-ORDERS', 'REPLADMIN', '2026-12-01/22:10:45'),
('f0c3m9zq1v7ks', 'SELECT metric_name, value FROM v$sysmetric WHERE group_id = 2', 1703936, 16384, 327680, 20811, 20411, 9911532, 416220, 55120000, 70118000, 'monitor_agent', 'DBSNMP', '2026-11-28/06:15:02'),
('b8r1x6pd3n2wj', 'INSERT INTO app_order.order_items (order_id, sku, qty, price) VALUES (:1, :2, :3, :4)', 1441792, 14336, 262144, 1884120, 4470, 8820441, 1884120, 30118000, 44021000, 'order-service', 'APP_ORDER', '2026-12-22/05:12:40'),
('c2w5k8ha0t6my', 'SELECT * FROM scott.emp WHERE deptno = :1', 1114112, 12288, 196608, 18841, 3620, 170094, 88120, 2046000, 9912000, 'order-service', 'SCOTT', '2026-12-22/07:58:03'),
('d6y9f3nb7q1zr', 'BEGIN dbms_stats.gather_schema_stats(''APP_ORDER''); END;', 917504, 8192, 131072, 1, 288204, 4410873, 1, 620418000, 1204118000, 'DBMS_SCHEDULER', 'SYS', '2026-12-22/02:00:00'),
('e1t4v7mc2x9gp', 'SELECT COUNT(*) FROM app_order.orders WHERE status = ''NEW''', 851968, 8192, 131072, 2204, 40117, 1804412, 2204, 8840000, 30112000, 'order-service', 'APP_ORDER', '2026-12-22/05:13:01'),
('g7p2n5wk9c3hd', 'DELETE FROM app_order.cart WHERE updated_at < SYSDATE - 7', 786432, 6144, 98304, 1, 9871, 220418, 30412, 4120000, 18804000, 'DBMS_SCHEDULER', 'APP_ORDER', '2026-12-22/03:00:00'),
('h3k6q9zd2m5vt', 'select value from v$parameter where name = :1', 524288, 4096, 65536, 40211, 0, 80422, 40211, 402000, 880000, 'monitor_agent', 'DBSNMP', '2026-11-28/06:15:03'),
('j9m2r5xt8b1wc', 'SELECT /* 客户查询 */ name, phone FROM app_order.customers WHERE customer_id = :1', 393216, 4096, 49152, 70118, 412, 210354, 70118, 880000, 2204000, 'order-service', 'APP_ORDER', '2026-12-22/05:14:22'),
('k4b7w0yn3f6qs', 'SELECT sysdate FROM dual', 65536, 2048, 16384, 88412, 0, 0, 88412, 44000, 52000, 'order-service', 'APP_ORDER', '2026-12-22/05:12:36'),
('m8d1g4ju7r0xa', 'COMMIT', 32768, 1024, 8192, 1204118, 0, 0, 0, 12000, 18000, 'order-service', 'APP_ORDER', '2026-12-22/05:12:37');

-- The rest of the dictionary's facts -----------------------------------------

-- The moment the lab's figures show: the end of the metric intervals and the
-- time of the sample in the session history.
CREATE TABLE lab_snapshot (taken_at TEXT NOT NULL);

INSERT INTO lab_snapshot VALUES ('2026-12-22 09:05:12');

-- What SYS_CONTEXT('USERENV', ...) and USER answer: the lab's connection is
-- the monitoring agent's session.
CREATE TABLE lab_userenv (
  NAMESPACE TEXT NOT NULL,
  PARAMETER TEXT NOT NULL,
  VALUE TEXT,
  PRIMARY KEY (namespace, parameter)
);

INSERT INTO lab_userenv VALUES
('USERENV', 'SESSION_USER', 'DBSNMP'),
('USERENV', 'CURRENT_USER', 'DBSNMP'),
('USERENV', 'CURRENT_SCHEMA', 'DBSNMP'),
('USERENV', 'SID', '101'),
('USERENV', 'DB_NAME', 'ORCL'),
('USERENV', 'DB_UNIQUE_NAME', 'ORCL'),
('USERENV', 'INSTANCE', '1'),
('USERENV', 'INSTANCE_NAME', 'orcl'),
('USERENV', 'SERVER_HOST', 'dbhost01'),
('USERENV', 'HOST', 'dbhost01'),
('USERENV', 'IP_ADDRESS', '10.20.30.41'),
('USERENV', 'OS_USER', 'oracle'),
('USERENV', 'MODULE', 'monitor_agent'),
('USERENV', 'SERVICE_NAME', 'orcl'),
('USERENV', 'CON_NAME', 'ORCL'),
('USERENV', 'CON_ID', '0'),
('USERENV', 'DATABASE_ROLE', 'PRIMARY'),
('USERENV', 'ISDBA', 'FALSE'),
('USERENV', 'LANGUAGE', 'SIMPLIFIED CHINESE_CHINA.ZHS16GBK'),
('USERENV', 'NLS_DATE_FORMAT', 'YYYY-MM-DD HH24:MI:SS'),
('USERENV', 'TERMINAL', 'UNKNOWN');

CREATE TABLE lab_parameter (
  "NUM" INTEGER PRIMARY KEY,
  NAME TEXT NOT NULL UNIQUE,
  TYPE INTEGER,
  VALUE TEXT,
  ISDEFAULT TEXT,
  DESCRIPTION TEXT
);

-- sga_max_size, db_block_size, db_name and instance_name are read from the
-- views that hold them (see V$PARAMETER).
INSERT INTO lab_parameter VALUES
(1, 'processes', 3, '300', 'FALSE', 'user processes'),
(2, 'sessions', 3, '472', 'FALSE', 'user and system sessions'),
(3, 'transactions', 3, '519', 'TRUE', 'max. number of concurrent active transactions'),
(4, 'open_cursors', 3, '300', 'FALSE', 'max # cursors per session'),
(5, 'sga_target', 6, '4445962240', 'FALSE', 'Target size of SGA'),
(6, 'pga_aggregate_target', 6, '1073741824', 'FALSE', 'Target size for the aggregate PGA memory consumed by the instance'),
(7, 'pga_aggregate_limit', 6, '2147483648', 'TRUE', 'limit of aggregate PGA memory consumed by the instance'),
(8, 'memory_target', 6, '0', 'TRUE', 'Target size of Oracle SGA and PGA memory'),
(9, 'db_cache_size', 6, '0', 'TRUE', 'Size of DEFAULT buffer pool for standard block size buffers'),
(10, 'shared_pool_size', 6, '0', 'TRUE', 'size in bytes of shared pool'),
(11, 'compatible', 2, '19.0.0', 'FALSE', 'Database will be completely compatible with this software version'),
(12, 'undo_tablespace', 2, 'UNDOTBS1', 'FALSE', 'use/switch undo tablespace'),
(13, 'undo_retention', 3, '900', 'TRUE', 'undo retention in seconds'),
(14, 'log_archive_dest_1', 2, 'LOCATION=/u04/arch/ORCL', 'FALSE', 'log archive destination No. 1'),
(15, 'db_recovery_file_dest', 2, '/u04/fra', 'FALSE', 'default database recovery file location'),
(16, 'db_recovery_file_dest_size', 6, '107374182400', 'FALSE', 'database recovery files size limit'),
(17, 'audit_trail', 2, 'DB', 'FALSE', 'enable system auditing'),
(18, 'cpu_count', 3, '16', 'TRUE', 'number of CPUs for this instance'),
(19, 'nls_language', 2, 'SIMPLIFIED CHINESE', 'FALSE', 'NLS language name'),
(20, 'nls_territory', 2, 'CHINA', 'FALSE', 'NLS territory name'),
(21, 'nls_date_format', 2, 'YYYY-MM-DD HH24:MI:SS', 'FALSE', 'NLS Oracle date format'),
(22, 'remote_login_passwordfile', 2, 'EXCLUSIVE', 'FALSE', 'password file usage parameter'),
(23, 'control_files', 2, '/u01/app/oracle/oradata/ORCL/control01.ctl, /u01/app/oracle/fast_recovery_area/ORCL/control02.ctl', 'FALSE', 'control file names list'),
(24, 'job_queue_processes', 3, '40', 'TRUE', 'maximum number of job queue slave processes'),
(25, 'optimizer_mode', 2, 'ALL_ROWS', 'TRUE', 'optimizer mode'),
(26, 'statistics_level', 2, 'TYPICAL', 'TRUE', 'statistics level'),
(27, 'diagnostic_dest', 2, '/u01/app/oracle', 'FALSE', 'diagnostic base directory');

-- Figures per second over the last minute; the ratios of V$SYSMETRIC are
-- read from the statistics they are made of.
CREATE TABLE lab_sysmetric_rate (
  METRIC_ID INTEGER PRIMARY KEY,
  METRIC_NAME TEXT NOT NULL,
  VALUE REAL,
  METRIC_UNIT TEXT
);

INSERT INTO lab_sysmetric_rate VALUES
(2000, 'Physical Reads Per Sec', 412.6, 'Reads Per Second'),
(2004, 'Physical Writes Per Sec', 88.3, 'Writes Per Second'),
(2016, 'Redo Generated Per Sec', 1804211.5, 'Bytes Per Second'),
(2018, 'Logons Per Sec', 0.35, 'Logons Per Second'),
(2026, 'User Transaction Per Sec', 214.8, 'Transactions Per Second'),
(2030, 'Logical Reads Per Sec', 186420.4, 'Reads Per Second'),
(2044, 'Total Parse Count Per Sec', 455.2, 'Parses Per Second'),
(2121, 'Executions Per Sec', 2511.7, 'Executes Per Second'),
(2057, 'Host CPU Usage Per Sec', 390.1, 'CentiSeconds Per Second'),
(2075, 'CPU Usage Per Sec', 211.4, 'CentiSeconds Per Second'),
(2107, 'Database Time Per Sec', 455.9, 'CentiSeconds Per Second'),
(2108, 'Database Wait Time Ratio', 53.6, '% Wait/DB_Time'),
(2109, 'Database CPU Time Ratio', 46.4, '% Cpu/DB_Time'),
(2123, 'Network Traffic Volume Per Sec', 3120448.2, 'Bytes Per Second'),
(2147, 'Average Active Sessions', 4.56, 'Active Sessions');

CREATE TABLE lab_system_wait_class (
  WAIT_CLASS_ID INTEGER PRIMARY KEY,
  "WAIT_CLASS#" INTEGER NOT NULL,
  WAIT_CLASS TEXT NOT NULL,
  TOTAL_WAITS INTEGER,
  TIME_WAITED INTEGER,  -- centiseconds
  TOTAL_WAITS_FG INTEGER,
  TIME_WAITED_FG INTEGER
);

INSERT INTO lab_system_wait_class VALUES
(1893977003, 0, 'Other', 2204118, 88412, 1204411, 40218),
(4217450380, 1, 'Application', 184420, 4402118, 184420, 4402118),
(3290255840, 2, 'Configuration', 12044, 30412, 8820, 22014),
(4166625743, 3, 'Administrative', 412, 2204, 412, 2204),
(3875070507, 4, 'Concurrency', 884120, 120448, 802113, 110274),
(3386400367, 5, 'Commit', 18820431, 1204877, 18820431, 1204877),
(2723168908, 6, 'Idle', 402118844, 9904412877, 388204117, 9120448113),
(2000153315, 7, 'Network', 220418120, 88204, 220418120, 88204),
(1740759767, 8, 'User I/O', 48802811, 3004412, 40118442, 2804118),
(4108307767, 9, 'System I/O', 30118420, 1804117, 120448, 4410);

CREATE TABLE lab_resource_limit (
  RESOURCE_NAME TEXT PRIMARY KEY,
  CURRENT_UTILIZATION INTEGER,  -- NULL: read from the sessions, processes or locks
  MAX_UTILIZATION INTEGER,
  INITIAL_ALLOCATION TEXT,
  LIMIT_VALUE TEXT
);

INSERT INTO lab_resource_limit VALUES
('processes', NULL, 86, '300', '300'),
('sessions', NULL, 104, '472', '472'),
('enqueue_locks', NULL, 61, '5820', '5820'),
('enqueue_resources', 58, 71, '2216', 'UNLIMITED'),
('ges_procs', 0, 0, '0', '0'),
('max_rollback_segments', 11, 11, '519', '65535'),
('max_shared_servers', 1, 1, 'UNLIMITED', 'UNLIMITED'),
('parallel_max_servers', 0, 16, '160', '32767'),
('transactions', NULL, 38, '519', 'UNLIMITED');

CREATE TABLE lab_user (
  USER_ID INTEGER PRIMARY KEY,
  USERNAME TEXT NOT NULL UNIQUE,
  ACCOUNT_STATUS TEXT NOT NULL,
  LOCK_DATE TEXT,
  EXPIRY_DATE TEXT,
  DEFAULT_TABLESPACE TEXT,
  TEMPORARY_TABLESPACE TEXT,
  CREATED TEXT,
  PROFILE TEXT,
  LAST_LOGIN TEXT,
  ORACLE_MAINTAINED TEXT
);

INSERT INTO lab_user VALUES
(0, 'SYS', 'OPEN', NULL, NULL, 'SYSTEM', 'TEMP', '2019-04-17 00:56:04', 'DEFAULT', '2026-12-22 08:41:17', 'Y'),
(9, 'SYSTEM', 'OPEN', NULL, NULL, 'SYSTEM', 'TEMP', '2019-04-17 00:56:05', 'DEFAULT', '2026-12-20 10:12:08', 'Y'),
(21, 'OUTLN', 'LOCKED', '2019-04-17 01:22:10', NULL, 'SYSTEM', 'TEMP', '2019-04-17 00:56:10', 'DEFAULT', NULL, 'Y'),
(36, 'DBSNMP', 'OPEN', NULL, NULL, 'SYSAUX', 'TEMP', '2019-04-17 01:05:19', 'DEFAULT', '2026-11-28 06:15:02', 'Y'),
(48, 'XDB', 'EXPIRED & LOCKED', '2023-03-14 09:30:02', '2023-03-14 09:30:02', 'SYSAUX', 'TEMP', '2019-04-17 01:11:44', 'DEFAULT', NULL, 'Y'),
(107, 'SCOTT', 'OPEN', NULL, '2027-03-02 10:02:00', 'USERS', 'TEMP', '2023-03-14 10:02:00', 'DEFAULT', '2026-12-22 07:58:02', 'N'),
(108, 'HR', 'OPEN', NULL, '2027-03-03 09:10:00', 'USERS', 'TEMP', '2023-03-15 09:10:00', 'DEFAULT', '2026-12-22 09:03:48', 'N'),
(111, 'APP_ORDER', 'OPEN', NULL, NULL, 'APP_DATA', 'TEMP', '2023-04-02 14:20:00', 'APP_PROFILE', '2026-12-22 06:30:14', 'N'),
(112, 'APP_PAY', 'OPEN', NULL, NULL, 'APP_DATA', 'TEMP', '2023-04-02 14:40:00', 'APP_PROFILE', '2026-12-22 06:29:58', 'N'),
(115, 'FIN', 'OPEN', NULL, '2027-01-05 16:00:00', 'APP_DATA', 'TEMP_BATCH', '2023-06-20 16:00:00', 'DEFAULT', '2026-12-22 08:15:27', 'N'),
(118, 'RPT_USER', 'OPEN', NULL, '2026-12-29 08:00:00', 'USERS', 'TEMP', '2024-01-08 08:00:00', 'DEFAULT', '2026-12-22 08:55:03', 'N'),
(121, 'REPLADMIN', 'OPEN', NULL, NULL, 'USERS', 'TEMP', '2024-05-11 20:00:00', 'DEFAULT', '2026-12-01 22:10:45', 'N'),
(125, 'OLD_BATCH', 'LOCKED(TIMED)', '2026-12-21 23:40:11', NULL, 'USERS', 'TEMP', '2021-02-02 12:00:00', 'DEFAULT', '2026-12-21 23:39:58', 'N');

-- Segments, their tablespace and size; a table's rows and last analysis.
CREATE TABLE lab_segment (
  OWNER TEXT NOT NULL,
  SEGMENT_NAME TEXT NOT NULL,
  SEGMENT_TYPE TEXT NOT NULL,
  TABLESPACE_NAME TEXT NOT NULL,
  BYTES INTEGER NOT NULL,
  EXTENTS INTEGER,
  NUM_ROWS INTEGER,
  LAST_ANALYZED TEXT,
  PRIMARY KEY (owner, segment_name)
);

INSERT INTO lab_segment VALUES
('SYS', 'OBJ$', 'TABLE', 'SYSTEM', 25165824, 39, 73204, '2026-12-20 22:00:41'),
('SYS', 'SOURCE$', 'TABLE', 'SYSTEM', 109051904, 84, 402118, '2026-12-20 22:01:07'),
('SYS', 'WRH$_ACTIVE_SESSION_HISTORY', 'TABLE PARTITION', 'SYSAUX', 419430400, 121, NULL, NULL),
('SYS', 'WRI$_OPTSTAT_HISTHEAD_HISTORY', 'TABLE', 'SYSAUX', 201326592, 95, 1204411, '2026-12-20 22:14:02'),
('SCOTT', 'DEPT', 'TABLE', 'USERS', 65536, 1, 4, '2026-12-20 22:30:10'),
('SCOTT', 'EMP', 'TABLE', 'USERS', 65536, 1, 14, '2026-12-20 22:30:11'),
('HR', 'EMPLOYEES', 'TABLE', 'USERS', 4194304, 19, 10740, '2026-12-20 22:31:45'),
('APP_ORDER', 'ORDERS', 'TABLE', 'APP_DATA', 1610612736, 1536, 18820431, '2026-12-21 02:15:33'),
('APP_ORDER', 'PK_ORDERS', 'INDEX', 'APP_INDEX', 671088640, 640, NULL, '2026-12-21 02:15:40'),
('APP_ORDER', 'ORDER_ITEMS', 'TABLE', 'APP_DATA', 1342177280, 1280, 61204772, '2026-12-21 02:17:01'),
('APP_PAY', 'PAYMENTS', 'TABLE', 'APP_DATA', 939524096, 896, 12044187, '2026-12-21 02:20:12'),
('FIN', 'GL_LEDGER', 'TABLE', 'APP_DATA', 469762048, 448, 4402118, '2026-12-21 02:25:00'),
('FIN', 'GL_PERIOD', 'TABLE', 'APP_DATA', 65536, 1, 96, '2026-12-21 02:25:02'),
('FIN', 'GL_LEDGER_IDX1', 'INDEX', 'APP_INDEX', 402653184, 384, NULL, '2026-12-21 02:25:10'),
('ARCHIVE', 'ORDERS_2019', 'TABLE', 'ARCHIVE_2019', 532676608, 508, 9120448, '2020-01-05 03:00:00');

-- The online redo log, its members and the archived logs.
CREATE TABLE lab_log (
  "GROUP#" INTEGER PRIMARY KEY,
  "THREAD#" INTEGER,
  "SEQUENCE#" INTEGER,
  BYTES INTEGER,
  MEMBERS INTEGER,
  ARCHIVED TEXT,
  STATUS TEXT,
  "FIRST_CHANGE#" INTEGER,
  FIRST_TIME TEXT,
  NEXT_TIME TEXT
);

INSERT INTO lab_log VALUES
(1, 1, 18841, 1073741824, 2, 'YES', 'INACTIVE', 912044188, '2026-12-22 07:48:11', '2026-12-22 08:27:40'),
(2, 1, 18842, 1073741824, 2, 'YES', 'ACTIVE', 912208417, '2026-12-22 08:27:40', '2026-12-22 08:51:02'),
(3, 1, 18843, 1073741824, 2, 'NO', 'CURRENT', 912388204, '2026-12-22 08:51:02', NULL);

CREATE TABLE lab_logfile (
  "GROUP#" INTEGER NOT NULL,
  MEMBER TEXT PRIMARY KEY,
  STATUS TEXT,
  TYPE TEXT
);

INSERT INTO lab_logfile VALUES
(1, '/u01/app/oracle/oradata/ORCL/redo01a.log', NULL, 'ONLINE'),
(1, '/u05/redo/ORCL/redo01b.log', NULL, 'ONLINE'),
(2, '/u01/app/oracle/oradata/ORCL/redo02a.log', NULL, 'ONLINE'),
(2, '/u05/redo/ORCL/redo02b.log', NULL, 'ONLINE'),
(3, '/u01/app/oracle/oradata/ORCL/redo03a.log', NULL, 'ONLINE'),
(3, '/u05/redo/ORCL/redo03b.log', 'INVALID', 'ONLINE');

CREATE TABLE lab_archived_log (
  RECID INTEGER PRIMARY KEY,
  NAME TEXT,
  "THREAD#" INTEGER,
  "SEQUENCE#" INTEGER,
  FIRST_TIME TEXT,
  NEXT_TIME TEXT,
  BLOCKS INTEGER,
  BLOCK_SIZE INTEGER,
  COMPLETION_TIME TEXT,
  DELETED TEXT,
  STATUS TEXT
);

INSERT INTO lab_archived_log VALUES
(37680, '/u04/arch/ORCL/1_18838_1131447275.arc', 1, 18838, '2026-12-22 05:40:12', '2026-12-22 06:31:55', 1988204, 512, '2026-12-22 06:32:10', 'NO', 'A'),
(37681, '/u04/arch/ORCL/1_18839_1131447275.arc', 1, 18839, '2026-12-22 06:31:55', '2026-12-22 07:10:33', 2040117, 512, '2026-12-22 07:10:49', 'NO', 'A'),
(37682, '/u04/arch/ORCL/1_18840_1131447275.arc', 1, 18840, '2026-12-22 07:10:33', '2026-12-22 07:48:11', 2004411, 512, '2026-12-22 07:48:30', 'NO', 'A'),
(37683, '/u04/arch/ORCL/1_18841_1131447275.arc', 1, 18841, '2026-12-22 07:48:11', '2026-12-22 08:27:40', 2096120, 512, '2026-12-22 08:27:58', 'NO', 'A'),
(37684, '/u04/arch/ORCL/1_18842_1131447275.arc', 1, 18842, '2026-12-22 08:27:40', '2026-12-22 08:51:02', 1204887, 512, '2026-12-22 08:51:19', 'NO', 'A');
