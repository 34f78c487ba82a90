// Oracle's everyday dialect, checked on the rows it gives on a scratch lab.

#include <gtest/gtest.h>

#include <string>

#include "agenthost/oracle_sql/oracle_lab_fixture.h"

namespace agenthost {
namespace {

// Sends Oracle text to a scratch lab and compares what comes back with the answer written beside
// it. Most tests fill a table of cases and hand it to Check, which runs them in order through
// Query and flattens the rows to one string. There "|" parts columns, ";" parts rows, NULL marks a
// null and an empty string means no rows. Column names are read straight from the result, and
// failing statements go through Run, which gives back a message. The answers rest on the lab's
// data, so a change to that data can change them.
struct Case {
  const char* what;
  const char* sql;
  const char* rows;
};

// GoogleTest builds a new fixture for each TEST_F, so every test starts with its own lab, while
// the cases inside one test share it.
class DialectTest : public ::testing::Test {
 protected:
  // N is deduced from the array, so a case can be added to a table without keeping a count in
  // step.
  template <size_t N>
  void Check(const Case (&cases)[N]) {
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the label and SQL in the
    // message tell which case it was.
    for (const Case& c : cases) EXPECT_EQ(Flat(lab_.Query(c.sql)), c.rows) << c.what << ": " << c.sql;
  }
  OracleLab lab_;
};

// Oracle numbers a row as it passes the filter, before any sort. So "rownum <= 3 order by sid
// desc" takes 1, 2, 3 and then turns them round, while a true top-N has to sort in a subquery
// first. "rownum = 2" finds nothing: the first candidate would be number 1, is rejected, and the
// count never moves on.
TEST_F(DialectTest, DualBareWordsAndRowLimits) {
  // Several cases have no ORDER BY and so depend on the order in which the lab returns its rows.
  // The paging case keeps rows 1 to 4 inside and rn > 2 outside, leaving 3 and 4; the rownum needs
  // its alias rn there, since a plain outer rownum would start again at 1. In the last case DUAL
  // adds a single row to the cross join, so the count stays at the 9 tablespaces.
  const Case cases[] = {
      {"DUAL", "select * from dual", "X"},
      {"USER", "select user from dual", "DBSNMP"},
      {"a date minus itself", "select sysdate - sysdate from dual", "0"},
      {"ROWNUM <=", "select sid from v$session where rownum <= 3", "1;2;3"},
      {"ROWNUM <", "select sid from v$session where username is not null and rownum < 3", "12;21"},
      {"ROWNUM = 1", "select sid from v$session where type = 'USER' and rownum = 1", "12"},
      {"ROWNUM = 2 never holds", "select sid from v$session where rownum = 2", ""},
      {"n >= ROWNUM", "select sid from v$session where 2 >= rownum", "1;2"},
      {"ROWNUM counts before the sort", "select sid from v$session where rownum <= 3 order by sid desc", "3;2;1"},
      {"ROWNUM counts before the count", "select count(*) from v$session where rownum <= 5", "5"},
      {"top-N over an ordered subquery",
       "select * from (select sid, seconds_in_wait from v$session order by seconds_in_wait desc) where rownum <= 2",
       "2|2097181;108|2210"},
      {"ROWNUM as a row number", "select rownum, username from v$session where username like 'F%'",
       "1|FIN;2|FIN;3|FIN"},
      {"pages of ROWNUM",
       "select sid from (select a.*, rownum rn from (select sid from v$session order by sid) a where rownum <= 4) "
       "where rn > 2",
       "3;4"},
      {"FETCH FIRST", "select sid from v$session order by sid desc fetch first 2 rows only", "120;115"},
      {"FETCH NEXT ROW", "select sid from v$session order by sid fetch next 1 row only", "1"},
      {"OFFSET and FETCH", "select sid from v$session order by sid offset 2 rows fetch next 2 rows only", "3;4"},
      {"OFFSET alone", "select sid from v$session order by sid desc offset 17 rows", "2;1"},
      {"MINUS", "select username from dba_users minus select username from v$session", "OLD_BATCH;OUTLN;SYSTEM;XDB"},
      {"schema prefixes", "select count(*) from sys.dba_tablespaces, public.dual", "9"},
  };
  Check(cases);
}

// The (+) marks the side that may be missing, wherever its table stands in the FROM list.
// TEMP_BATCH has no sort segment, yet it is kept with a NULL.
TEST_F(DialectTest, OuterJoinsWithThePlusMark) {
  // The mark on autoextensible makes that test part of the join. As a plain WHERE condition it
  // would reject the null-filled rows, and tablespaces such as APP_DATA would vanish instead of
  // showing 0; the 0 itself comes from count(f.file_id), which skips nulls. In the two-column case
  // the subtraction gives 0 for a matched object, so the join asks for an id2 of 0 while using the
  // mark twice in one expression.
  const Case cases[] = {
      {"one column",
       "select d.tablespace_name, f.file_id from dba_tablespaces d, dba_temp_files f "
       "where d.tablespace_name = f.tablespace_name(+) and d.tablespace_name like 'TEMP%' order by 1",
       "TEMP|1;TEMP_BATCH|2"},
      {"the optional table first",
       "select d.tablespace_name, s.used_blocks from gv$sort_segment s, dba_tablespaces d "
       "where s.tablespace_name(+) = d.tablespace_name and d.contents = 'TEMPORARY' order by 1",
       "TEMP|3840;TEMP_BATCH|NULL"},
      {"a condition on the optional table stays in the join",
       "select d.tablespace_name, count(f.file_id) from dba_tablespaces d, dba_data_files f "
       "where d.tablespace_name = f.tablespace_name(+) and f.autoextensible(+) = 'YES' "
       "group by d.tablespace_name order by 1",
       "APP_DATA|0;APP_INDEX|0;ARCHIVE_2019|0;SYSAUX|1;SYSTEM|1;TEMP|0;TEMP_BATCH|0;UNDOTBS1|1;USERS|1"},
      {"two columns",
       "select l.sid, o.object_name from v$lock l, dba_objects o "
       "where l.id1 = o.object_id(+) and l.id2 = o.data_object_id(+) - o.data_object_id(+) and l.type = 'TM' "
       "and l.sid = 21",
       "21|EMP"},
  };
  Check(cases);
}

// Numbers added to or taken from a date are days, so 1/24 is an hour and 1/1440 a minute. A
// difference of two dates is in days as well: noon back to midnight of the day before is 1.5, and
// times 24 gives 36.
TEST_F(DialectTest, DatesAndTheirArithmetic) {
  // Session 33 logged on at 09:03:48. It therefore passes the test against 09:02:48, and it lies
  // 84 seconds before 09:05:12; round removes the fraction left by dividing into days. ROUND moves
  // 13:00 to the next day because it is past noon. ADD_MONTHS from 31 January stops at 28
  // February, the last day of the shorter month. FM drops the blanks that would pad the month name
  // to its full width.
  const Case cases[] = {
      {"date plus days", "select to_char(date '2026-12-31' + 1, 'YYYY-MM-DD') from dual", "2027-01-01"},
      {"date minus hours",
       "select to_char(to_date('2026-12-22 10:00', 'YYYY-MM-DD HH24:MI') - 1/24, 'HH24:MI') from dual", "09:00"},
      {"date minus date in days",
       "select (to_date('2026-12-22 12:00:00', 'YYYY-MM-DD HH24:MI:SS') - "
       "to_date('2026-12-21 00:00:00', 'YYYY-MM-DD HH24:MI:SS')) * 24 from dual",
       "36"},
      {"an interval", "select to_char(to_date('2026-12-22 10:00', 'YYYY-MM-DD HH24:MI') - interval '5' minute, "
                      "'HH24:MI:SS') from dual",
       "09:55:00"},
      {"a date column",
       "select sid from v$session where logon_time > to_date('2026-12-22 09:03:48', 'YYYY-MM-DD HH24:MI:SS') - 1/1440",
       "33"},
      {"seconds between two columns",
       "select round((to_date('2026-12-22 09:05:12', 'YYYY-MM-DD HH24:MI:SS') - logon_time) * 86400) from v$session "
       "where sid = 33",
       "84"},
      {"TRUNC of a date", "select trunc(logon_time), trunc(logon_time, 'MM') from v$session where sid = 41",
       "2026-12-22 00:00:00|2026-12-01 00:00:00"},
      {"ROUND of a date", "select round(to_date('2026-12-22 13:00', 'YYYY-MM-DD HH24:MI')) from dual",
       "2026-12-23 00:00:00"},
      {"TO_CHAR models", "select to_char(logon_time, 'DD-MON-YYYY HH24:MI:SS'), to_char(logon_time, 'FMDD Month YYYY'), "
                         "to_char(logon_time, 'Dy HH12 AM') from v$session where sid = 41",
       "22-DEC-2026 06:30:11|22 December 2026|Tue 06 AM"},
      {"EXTRACT", "select extract(year from date '2026-12-22'), extract(month from date '2026-12-22') from dual",
       "2026|12"},
      {"ADD_MONTHS and LAST_DAY", "select add_months(date '2026-01-31', 1), last_day(date '2026-02-10') from dual",
       "2026-02-28 00:00:00|2026-02-28 00:00:00"},
  };
  Check(cases);
  // The current time has no fixed answer, so these values are checked against SQLite's clock
  // instead of a table entry.
  const Rows now = lab_.Query("select to_char(sysdate, 'YYYY-MM-DD'), to_char(systimestamp, 'YYYY'), "
                              "to_char(current_date, 'YYYY') from dual");
  // SQLite's 'now' is UTC unless told otherwise; without 'localtime' the date could differ from
  // SYSDATE for part of the day.
  const Rows local = lab_.Native("SELECT date('now', 'localtime'), strftime('%Y', 'now', 'localtime'), "
                                 "strftime('%Y', 'now', 'localtime')");
  // Flattening leaves out the column names, which differ between the two queries.
  EXPECT_EQ(Flat(now), Flat(local));
}

// DECODE treats two nulls as equal, unlike "=", and GREATEST gives NULL as soon as one argument is
// null. Division must keep its fraction: 7/2 is 3.5, where SQLite's integer division would give 3,
// yet 1024/1024 must print as 1 and not 1.0.
TEST_F(DialectTest, NumbersAndConditionalFunctions) {
  // TO_CHAR with a model keeps a place for the sign, so '000' turns 7 into " 007". The model
  // '999,990.00' is ten wide plus the sign, which puts two blanks before 12,345.68. FM removes
  // this padding. Without a model 0.5 prints as .5, with no leading zero. Halves round away from
  // zero, so -2.5 becomes -3.
  const Case cases[] = {
      {"NVL and NVL2", "select nvl(username, '-'), nvl2(username, 'user', 'background') from v$session where sid = 1",
       "-|background"},
      {"DECODE", "select decode(lmode, 6, 'X', 3, 'SX', 'other'), decode(null, null, 'null matches') from v$lock "
                 "where sid = 21 order by lmode",
       "SX|null matches;other|null matches;X|null matches"},
      {"GREATEST and LEAST", "select greatest(3, 7, 5), least('b', 'a', 'c'), greatest(1, null) from dual",
       "7|a|NULL"},
      {"NULLIF and COALESCE", "select nullif(5, 5), coalesce(null, null, 'third') from dual", "NULL|third"},
      {"division keeps fractions", "select 7/2, 1024/1024 from dual", "3.5|1"},
      {"TRUNC and ROUND of numbers", "select trunc(15.79), trunc(15.79, 1), round(15.75, 1), round(-2.5) from dual",
       "15|15.7|15.8|-3"},
      {"TO_CHAR of numbers",
       "select to_char(12345.678, '999,990.00'), to_char(0.25, 'FM990.0'), to_char(42), to_char(0.5), "
       "to_char(7, '000'), to_char(1234567, 'FM999G999G999') from dual",
       "  12,345.68|0.3|42|.5| 007|1,234,567"},
      {"TO_NUMBER", "select to_number('1,234.5', '9,999.9') + 1, to_number(' 42 ') from dual", "1235.5|42"},
      {"CEIL, FLOOR, MOD, BITAND", "select ceil(1.2), floor(-1.2), mod(17, 5), bitand(6, 3) from dual", "2|-2|2|2"},
  };
  Check(cases);
}

// Positions start at 1 and SUBSTR takes 0 as 1. A start past the end gives NULL, because Oracle
// does not tell an empty string from null. INSTR finds the second comma of 'a,b,c' at 4, and a
// start of -1 searches back from the end to the same place.
TEST_F(DialectTest, TextFunctions) {
  // The byte functions count two bytes for a Chinese character here, not the three of UTF-8. Three
  // bytes from the start thus hold one character and half of the next, and the half comes back as
  // a blank; byte 5 is where the Latin letters begin. LPAD also shortens: 'abcdef' to width 3 is
  // 'abc'. The doubled backslashes are C++ escapes, so the pattern itself holds single ones.
  const Case cases[] = {
      {"SUBSTR from 0 and from the end", "select substr('abcdef', 0, 2), substr('abcdef', -3), substr('abc', 5) "
                                         "from dual",
       "ab|def|NULL"},
      {"SUBSTRB cuts a character in two", "select substrb('张伟abc', 1, 3), substrb('张伟abc', 5) from dual",
       "张 |abc"},
      {"INSTR with an occurrence", "select instr('a,b,c', ',', 1, 2), instr('a,b,c', ',', -1), instr('abc', 'z') "
                                   "from dual",
       "4|4|0"},
      {"LENGTH and LENGTHB", "select length('张伟'), lengthb('张伟'), lengthb('ab') from dual", "2|4|2"},
      {"LPAD and RPAD", "select lpad('7', 3, '0'), rpad('ab', 5, '*-'), lpad('abcdef', 3) from dual",
       "007|ab*-*|abc"},
      {"INITCAP", "select initcap('row lock CONTENTION') from dual", "Row Lock Contention"},
      {"TRIM forms", "select trim(leading 'x' from 'xxab'), trim(trailing 'b' from 'abb'), trim(both ' ' from '  a '), "
                     "trim('  q ') from dual",
       "ab|a|a|q"},
      {"REGEXP_LIKE", "select sid from v$session where regexp_like(program, '^oracle@.*\\((PMON|SMON)\\)$')", "1;6"},
      {"REGEXP_LIKE ignoring case", "select count(*) from v$session where regexp_like(event, 'sql\\*net', 'i')",
       "7"},
      {"REGEXP_SUBSTR", "select regexp_substr('enq: TX - row lock contention', '[A-Z]{2}'), "
                        "regexp_substr('a1b22c333', '[0-9]+', 1, 3) from dual",
       "TX|333"},
      {"q-quoted literal", "select q'[it's]' || 'n''t' from dual", "it'sn't"},
      {"quoted names and #", "select \"SERIAL#\", serial# from v$session where sid = 12", "40211|40211"},
  };
  Check(cases);
}

// PERCENTILE_CONT works from a row position, 1 + p * (n - 1): for 0.25 over five rows that is 2,
// hence the value 2. PERCENTILE_DISC picks an existing value, the first whose share of the rows
// reaches p. Descending, 30 covers a third and 20 two thirds, so 0.4 gives 20.
TEST_F(DialectTest, OrderedAggregatesContextJsonAndCollections) {
  // The ordering inside WITHIN GROUP decides the sequence of the joined text, apart from any ORDER
  // BY of the query. JSON_OBJECT has to keep types apart, with sid unquoted and the user name
  // quoted. A collection in TABLE() yields one column named COLUMN_VALUE, which can be joined like
  // that of any table.
  const Case cases[] = {
      {"LISTAGG", "select listagg(sid, ',') within group (order by sid desc) from v$session where username = 'FIN'",
       "94,85,72"},
      {"LISTAGG by group",
       "select username, listagg(machine, ' ') within group (order by machine) from v$session "
       "where username like 'APP%' group by username order by 1",
       "APP_ORDER|appsrv01 appsrv02 appsrv02;APP_PAY|appsrv03"},
      {"PERCENTILE_CONT and MEDIAN",
       "select percentile_cont(0.5) within group (order by seconds_in_wait), median(seconds_in_wait) from v$session "
       "where username = 'FIN'",
       "142|142"},
      {"PERCENTILE_CONT between two rows",
       "select percentile_cont(0.25) within group (order by x) from "
       "(select column_value x from table(sys.odcinumberlist(1, 2, 3, 4, 5)))",
       "2"},
      {"PERCENTILE_DISC descending",
       "select percentile_disc(0.4) within group (order by column_value desc) from table(sys.odcinumberlist(10, 20, 30))",
       "20"},
      {"SYS_CONTEXT", "select sys_context('USERENV', 'SID'), sys_context('userenv', 'db_name') from dual", "101|ORCL"},
      {"JSON_OBJECT", "select json_object('sid' value sid, key 'user' value username) from v$session where sid = 41",
       "{\"sid\":41,\"user\":\"APP_ORDER\"}"},
      {"JSON_OBJECTAGG",
       "select json_objectagg(key type value n) from (select type, count(*) n from v$lock group by type order by type)",
       "{\"AE\":13,\"MR\":5,\"RT\":1,\"TM\":10,\"TX\":11,\"XR\":1}"},
      {"ODCIVARCHAR2LIST", "select column_value from table(sys.odcivarchar2list('USERS', 'TEMP')) order by 1",
       "TEMP;USERS"},
      {"a collection joined",
       "select t.column_value, count(s.sid) from table(sys.odcivarchar2list('FIN', 'HR')) t, v$session s "
       "where s.username = t.column_value group by t.column_value order by 1",
       "FIN|3;HR|1"},
  };
  Check(cases);
}

TEST_F(DialectTest, ColumnsAreNamedAsOracleNamesThem) {
  // Covers the naming rules in one select list: a plain column loses its qualifier and goes to
  // upper case, an expression is named by its own text in upper case without blanks, an unquoted
  // alias goes to upper case, and a quoted alias keeps its case.
  const Rows rows = lab_.Query("select sid, a.serial#, nvl(username, '-'), count(*) over () total, "
                               "\"Mixed\".x \"Quoted\" from v$session a, (select 1 x from dual) \"Mixed\" "
                               "where sid = 1");
  // Only the names are compared; the row values play no part here.
  EXPECT_EQ(rows.names, (std::vector<std::string>{"SID", "SERIAL#", "NVL(USERNAME,'-')", "TOTAL", "Quoted"}));
}

// Pairs a statement that must fail with its complete message, code and text together.
struct ErrorCase {
  const char* sql;
  const char* error;
};

TEST_F(DialectTest, WhatTheLabDoesNotKnowIsSaidAsOracleSaysIt) {
  // Unknown names come back in upper case with each part quoted on its own, as in "S"."NOTHING".
  // Constructs the lab does not handle share ORA-00933, followed by words that name the construct,
  // so a reader can tell them from a plain syntax error. The case with :1 fails because Run is
  // given no values to bind, and the kill of '12' because the serial number after the sid is
  // absent.
  const ErrorCase cases[] = {
      {"select * from no_such_view", "ORA-00942: table or view does not exist"},
      {"select nothing from dual", "ORA-00904: \"NOTHING\": invalid identifier"},
      {"select s.nothing from v$session s", "ORA-00904: \"S\".\"NOTHING\": invalid identifier"},
      {"select no_such_function(1) from dual", "ORA-00904: \"NO_SUCH_FUNCTION\": invalid identifier"},
      {"select sid from v$session where sid = :1", "ORA-01008: not all variables bound"},
      {"select 1 from dual connect by level <= 3",
       "ORA-00933: SQL command not properly ended: the lab does not know CONNECT BY and START WITH "
       "(hierarchical queries)"},
      {"select * from v$session pivot (count(*) for status in ('ACTIVE'))",
       "ORA-00933: SQL command not properly ended: the lab does not know PIVOT"},
      {"select a.sid from v$session a, v$process b where a.paddr = b.addr(+) or a.sid = 1",
       "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
      {"select 1 from dual where rownum > mod(2, 1)",
       "ORA-00933: SQL command not properly ended: the lab does not know ROWNUM in this condition "
       "(ROWNUM <, <= or = 1 alone is known)"},
      {"select sid from v$session order by sid fetch first 10 percent rows only",
       "ORA-00933: SQL command not properly ended: the lab does not know FETCH ... PERCENT"},
      {"select * from v$session@remote", "ORA-02019: connection description for remote database not found"},
      {"select sid from v$session where", "ORA-00936: missing expression"},
      {"select (1 from dual", "ORA-00907: missing right parenthesis"},
      {"select sid from v$session where sid = 1 1", "ORA-00933: SQL command not properly ended, near \"1\""},
      {"alter system kill session '12'", "ORA-00026: missing or invalid session ID"},
      {"begin dbms_stats.gather_schema_stats('HR'); end;",
       "ORA-00933: SQL command not properly ended: the lab does not know PL/SQL blocks"},
      {"select to_date('2026-13-01', 'YYYY-MM-DD') from dual", "ORA-01843: not a valid month"},
      {"select to_number('12a') from dual", "ORA-01722: invalid number"},
  };
  for (const ErrorCase& c : cases) {
    // Declared inside the loop, so a message from one case cannot satisfy the next.
    Rows rows;
    std::string error;
    EXPECT_FALSE(lab_.Run(c.sql, &rows, &error)) << c.sql;
    // The whole message is compared, so rewording the explanation after an ORA code means changing
    // the table too.
    EXPECT_EQ(error, c.error) << c.sql;
  }
}

}  // namespace
}  // namespace agenthost
