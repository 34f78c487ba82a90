// The dictionary's views tell the same instance as the plug-in's functions:
// monitoring's own queries over them give the figures of the functions'
// statements.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "agenthost/oracle_sql/oracle_lab_fixture.h"

namespace agenthost {
namespace {

// Each test gets its figures by two routes and expects them to agree. Function() finds one of the
// plug-in's Oracle statements by a piece of its text and runs it, while Column() runs a query
// written here over the dictionary views. Both go through the same lab, which the constructor
// fills by script before a test body starts. Results without a fixed order are compared as bags,
// ordered or single-row results as plain vectors. gtest builds a new fixture for each test, so the
// session killed in the last test is still there for the others.
class DictionaryAgreementTest : public ::testing::Test {
 protected:
  DictionaryAgreementTest() { lab_.RunScript(kPluginStatements); }

  // The rows of the plug-in's statement whose text holds fragment.
  Rows Function(const std::string& fragment) {
    // instr takes the fragment literally, where LIKE would read the _ in v$sess_io as a wildcard.
    // Binding it lets a fragment hold quotes, as in decode(l.block,0,'Not Blocking'.
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(lab_.db(), "SELECT oracle_text FROM plugin_statement WHERE instr(oracle_text, ?1) > 0", -1,
                       &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, fragment.c_str(), -1, SQLITE_TRANSIENT);
    std::string text;
    int matches = 0;
    // The loop goes on past the first match so that an ambiguous fragment is counted; text keeps
    // the last match.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      ++matches;
    }
    sqlite3_finalize(stmt);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void. After a mismatch the query still runs, with the last text found or with none.
    EXPECT_EQ(matches, 1) << fragment;
    return lab_.Query(text);
  }

  std::vector<std::string> Column(const std::string& sql, const std::string& column) {
    return lab_.Query(sql).Column(column);
  }

  OracleLab lab_;
};

// Order is dropped but duplicates count: two ACTIVE sessions on one side and one on the other are
// unequal, which a plain set would miss.
std::multiset<std::string> Bag(const std::vector<std::string>& values) { return {values.begin(), values.end()}; }

TEST_F(DictionaryAgreementTest, SessionsAreThoseOfTheSessionFunction) {
  const Rows sessions = Function("v$sesstat c,v$sess_io d");
  EXPECT_EQ(Bag(sessions.Column("SID")), Bag(Column("select sid from v$session", "SID")));
  EXPECT_EQ(Bag(sessions.Column("STATUS")), Bag(Column("select status from gv$session where inst_id = 1", "STATUS")));
  // count(username) skips NULLs, so it has to equal the count of rows whose username is not null.
  EXPECT_EQ(Column("select count(*) n from v$session where username is not null", "N"),
            Function("count(username) as connect_num").Column("CONNECT_NUM"));
  EXPECT_EQ(Column("select current_utilization from v$resource_limit where resource_name = 'sessions'",
                   "CURRENT_UTILIZATION"),
            Column("select count(*) n from v$session", "N"));
  // Sessions without a username are left out, since NULL equals no dba_users row and each of them
  // would count as a missing user.
  EXPECT_EQ(Column("select count(*) n from v$session s where not exists "
                   "(select 1 from dba_users u where u.username = s.username) and s.username is not null",
                   "N"),
            std::vector<std::string>{"0"});
}

TEST_F(DictionaryAgreementTest, BlockersAreReadFromTheLocks) {
  // Each waiter's blocker holds the lock it waits for, and that lock blocks.
  EXPECT_EQ(Column("select count(*) n from v$session s where s.blocking_session is not null and not exists "
                   "(select 1 from v$lock w, v$lock h where w.sid = s.sid and w.request > 0 "
                   "and h.sid = s.blocking_session and h.block = 1 and h.type = w.type and h.id1 = w.id1 "
                   "and h.id2 = w.id2)",
                   "N"),
            std::vector<std::string>{"0"});
  // Waiter and blocker are joined into one text, so the pairing itself is compared and not just
  // the two sets of session numbers.
  EXPECT_EQ(Bag(Column("select sid || '>' || blocking_session pair from v$session where blocking_session is not null",
                       "PAIR")),
            Bag(Column("select waiting_session || '>' || holding_session pair from dba_waiters", "PAIR")));
  // Both waiters end at 94. The last test, where 72 has no blocker once 85 is gone, fits a chain
  // 72 > 85 > 94, in which only the final blocker of 72 differs from its direct one.
  EXPECT_EQ(Column("select sid || ':' || final_blocking_session pair from v$session "
                   "where final_blocking_session is not null order by sid",
                   "PAIR"),
            (std::vector<std::string>{"72:94", "85:94"}));
  EXPECT_EQ(Column("select blocking_session_status s from v$session where sid in (41, 94, 120) order by sid", "S"),
            (std::vector<std::string>{"VALID", "NO HOLDER", "NOT IN WAIT"}));
  // The history side holds active sessions only, hence the status filter on v$session. As bags are
  // compared, each blocked active session must have exactly one sample; a second one would add a
  // duplicate pair.
  EXPECT_EQ(Bag(Column("select session_id || '>' || blocking_session pair from v$active_session_history "
                       "where blocking_session is not null",
                       "PAIR")),
            Bag(Column("select sid || '>' || blocking_session pair from v$session where blocking_session is not null "
                       "and status = 'ACTIVE'",
                       "PAIR")));
}

TEST_F(DictionaryAgreementTest, LocksAreThoseOfTheLockFunctions) {
  // The raw cells in values carry two leading characters before the text, which substr(2) cuts off
  // below; Column() gives its texts without them. A cell shorter than two characters would make
  // substr throw.
  const Rows per_type = Function("type, count(type) count from v$lock group by type");
  EXPECT_EQ(Bag(Column("select type || '=' || count(*) t from gv$lock group by type", "T")),
            [&] {
              std::vector<std::string> joined;
              for (const auto& row : per_type.values) joined.push_back(row[0].substr(2) + "=" + row[1].substr(2));
              return Bag(joined);
            }());
  // The statement is not grouped, so it must give one row for each row of v$lock; a join in it
  // that dropped or doubled a lock would show here.
  EXPECT_EQ(Function("decode(l.block,0,'Not Blocking'").values.size(),
            std::stoul(Column("select count(*) n from v$lock", "N")[0]));
  // Each transaction lock held is a transaction, numbered as the objects it locks.
  EXPECT_EQ(Column("select count(*) n from v$locked_object o where o.xidusn > 0 and not exists "
                   "(select 1 from v$transaction t where t.xidusn = o.xidusn and t.xidslot = o.xidslot "
                   "and t.xidsqn = o.xidsqn)",
                   "N"),
            std::vector<std::string>{"0"});
}

TEST_F(DictionaryAgreementTest, SizesAreThoseOfTheTablespaceFunction) {
  // The columns are cut from one result, so index i means the same tablespace in names, totals and
  // used.
  const Rows tablespaces = Function("dba_undo_extents");
  const std::vector<std::string> names = tablespaces.Column("TABLESPACE_NAME");
  const std::vector<std::string> totals = tablespaces.Column("TOTAL_SPACE");
  const std::vector<std::string> used = tablespaces.Column("USED_SPACE");
  // A fatal check, since the loop below would pass without comparing anything if the statement
  // gave no rows.
  ASSERT_EQ(names.size(), 9u);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string name = "'" + names[i] + "'";
    // Files of the tablespace, temporary or not, and the use that the usage metrics see.
    const Rows files = lab_.Query(
        "select round(sum(bytes) / 1024 / 1024, 6) mb from (select tablespace_name, bytes from dba_data_files "
        "union all select tablespace_name, bytes from dba_temp_files) where tablespace_name = " + name);
    // The files are gathered with UNION ALL because UNION would merge two files of equal size in
    // the same tablespace into one and make the sum too small.
    EXPECT_DOUBLE_EQ(std::stod(files.Column("MB")[0]), std::stod(totals[i])) << names[i];
    // used_space is multiplied by 8192 to get bytes and then brought to megabytes: 1280 gives 10.
    // It is rounded to two places before the comparison with USED_SPACE.
    const Rows metrics = lab_.Query("select round(used_space * 8192 / 1024 / 1024, 2) mb, used_percent "
                                    "from dba_tablespace_usage_metrics where tablespace_name = " + name);
    EXPECT_DOUBLE_EQ(std::stod(metrics.Column("MB")[0]), std::stod(used[i])) << names[i];
    // sum over no rows is NULL, so nvl turns a tablespace without segments into 0, which stod can
    // read. Segments may take less than the space in use, hence the comparison by less-or-equal.
    const Rows segments = lab_.Query("select nvl(sum(bytes), 0) / 1024 / 1024 mb from dba_segments "
                                     "where tablespace_name = " + name);
    EXPECT_LE(std::stod(segments.Column("MB")[0]), std::stod(used[i])) << names[i];
  }
  // The position of TEMP among the names picks its FREE_SPACE. This relies on TEMP being in the
  // statement's result; otherwise the index would lie one past the end.
  EXPECT_EQ(Column("select round(free_space / 1024 / 1024, 2) mb from dba_temp_free_space "
                   "where tablespace_name = 'TEMP'",
                   "MB")[0],
            tablespaces.Column("FREE_SPACE")[std::find(names.begin(), names.end(), "TEMP") - names.begin()]);
}

TEST_F(DictionaryAgreementTest, MemoryIsThatOfTheSgaFunction) {
  const Rows sga = Function("from v$sgastat where pool is not null");
  std::vector<std::string> expected;
  for (const auto& row : sga.values) expected.push_back(row[0].substr(2) + "=" + row[1].substr(2));
  // The expected rows are rebuilt from three parts: one sum for each pool, the entries that belong
  // to no pool, and a total taken from v$sga. Rounding comes after the summing, so small entries
  // of a pool are not rounded one by one.
  EXPECT_EQ(Bag(Column("select pool || '=' || round(sum(bytes) / 1048576, 2) p from v$sgastat "
                       "where pool is not null group by pool "
                       "union all select name || '=' || round(bytes / 1048576, 2) from v$sgastat where pool is null "
                       "union all select 'total size=' || round(sum(value) / 1048576, 2) from v$sga",
                       "P")),
            Bag(expected));
  // The parameter's value is compared as text, so the sum goes through to_char to get the same
  // form, digit for digit.
  EXPECT_EQ(Column("select value from v$parameter where name = 'sga_max_size'", "VALUE"),
            Column("select to_char(sum(value)) v from v$sga", "V"));
  EXPECT_EQ(Column("select bytes from v$sgainfo where name = 'Maximum SGA Size'", "BYTES"),
            Column("select sum(value) v from v$sga", "V"));
  EXPECT_EQ(Column("select value from v$pgastat where name = 'total PGA inuse'", "VALUE"),
            Column("select sum(pga_used_mem) v from v$process", "V"));
}

TEST_F(DictionaryAgreementTest, HitRatiosAreThoseOfTheCacheFunctions) {
  // The value is rounded to two places and written as text in SQL, so the comparisons below are
  // exact matches of strings and need no tolerance.
  const auto metric = [&](const std::string& name) {
    return Column("select to_char(round(value, 2)) v from v$sysmetric where metric_name = '" + name + "'", "V");
  };
  const auto figure = [&](const std::string& fragment, const std::string& column) {
    return Function(fragment).Column(column);
  };
  EXPECT_EQ(metric("Buffer Cache Hit Ratio"), figure("as buffer_hits", "BUFFER_HITS"));
  EXPECT_EQ(metric("Row Cache Hit Ratio"), figure("as ddHits", "DDHITS"));
  EXPECT_EQ(metric("Library Cache Hit Ratio"), figure("as libHits", "LIBHITS"));
  // The same ratio from the raw counters. Each alias is held to one statistic name, so the cross
  // join leaves a single row: with 200 and 800 gets and 50 physical reads it is 100 * (1 - 50 /
  // 1000) = 95.
  EXPECT_EQ(Column("select to_char(round(100 * (1 - c.value / (a.value + b.value)), 2)) v "
                   "from v$sysstat a, v$sysstat b, v$sysstat c where a.name = 'db block gets' "
                   "and b.name = 'consistent gets' and c.name = 'physical reads'",
                   "V"),
            figure("as buffer_hits", "BUFFER_HITS"));
  EXPECT_EQ(Column("select value v from v$sysmetric where metric_name = 'Host CPU Utilization (%)'", "V"),
            Function("as cpuRatio").Column("CPURATIO"));
}

TEST_F(DictionaryAgreementTest, StatementsAreThoseOfTheTopSqlFunction) {
  // Rank matters here, so the lists are compared in order. The tie-break on sql_id is needed
  // because statements with equal measures would otherwise have no fixed place, nor a fixed cut at
  // ten rows.
  for (const char* measure : {"sharable_mem", "disk_reads", "buffer_gets"}) {
    const Rows top = Function(std::string("sql_text,") + measure);
    EXPECT_EQ(Column(std::string("select sql_id from v$sqlstats where ") + measure + " > 0 order by " + measure +
                         " desc, sql_id fetch first 10 rows only",
                     "SQL_ID"),
              top.Column("SQL_ID"))
        << measure;
  }
  // v$sql has a row for each child cursor and v$sqlarea one for each parent, so the rows differ
  // but the totals of executions must not.
  EXPECT_EQ(Column("select sum(executions) n from v$sql", "N"), Column("select sum(executions) n from v$sqlarea", "N"));
}

TEST_F(DictionaryAgreementTest, EveryDynamicViewIsAlsoTheOneInstancesGlobalView) {
  // The list comes from SQLite's own catalog, so a global view added later is checked without a
  // change here. The lower bound keeps a short or empty list from passing unseen.
  const Rows views = lab_.Native("SELECT name FROM sqlite_schema WHERE type = 'view' AND name LIKE 'gv$%'");
  ASSERT_GE(views.values.size(), 40u);
  for (const std::string& global : views.Column("name")) {
    // Dropping the first letter gives the local view's name: gv$session becomes v$session.
    const std::string local = global.substr(1);
    EXPECT_EQ(Column("select count(*) n from " + global, "N"), Column("select count(*) n from " + local, "N"))
        << global;
    EXPECT_EQ(Column("select count(*) n from " + global + " where inst_id != 1 or con_id != 0", "N"),
              std::vector<std::string>{"0"})
        << global;
  }
}

TEST_F(DictionaryAgreementTest, AKillIsSeenByEveryView) {
  Rows ignored;
  std::string error;
  // The session is named by its number and serial number together. The checks that follow read
  // only views, so they show whether the kill reached the data under each of them.
  ASSERT_TRUE(lab_.Run("alter system kill session '85,9981' immediate", &ignored, &error)) << error;
  EXPECT_EQ(Column("select count(*) n from v$session", "N"), std::vector<std::string>{"18"});
  EXPECT_EQ(Column("select current_utilization n from v$resource_limit where resource_name = 'sessions'", "N"),
            std::vector<std::string>{"18"});
  EXPECT_EQ(Column("select count(*) n from dba_waiters where 85 in (waiting_session, holding_session)", "N"),
            std::vector<std::string>{"0"});
  // nvl makes the missing blocker visible as a text, and to_char gives both of its arguments the
  // same type. Session 72 is itself still there, but no longer waits for 85.
  EXPECT_EQ(Column("select nvl(to_char(blocking_session), 'none') b from v$session where sid = 72", "B"),
            std::vector<std::string>{"none"});
  EXPECT_EQ(Column("select count(*) n from v$transaction t, v$session s where t.ses_addr = s.paddr and s.sid = 85",
                   "N"),
            std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace agenthost
