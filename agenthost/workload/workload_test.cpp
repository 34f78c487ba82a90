/*
 * Runs the workload against real lab files and checks what a reader sees between batches.
 * LivingLab makes the lab, reads it over a connection of its own and can end a session from
 * outside; Advance moves the clock on. The tests compare runs by seed, watch an hour for growth,
 * locks and contradictions between views, and break a deadlock by hand. They rest on rows the
 * fresh lab already has, such as the cycle of 41, 57 and 63.
 */
#include "agenthost/workload/workload.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>

#include "agenthost/lab/lab_database.h"
#include "agenthost/test_support/test_support.h"

namespace agenthost {
namespace {

// How long Kill's connection waits for another one's lock before its insert fails.
constexpr int kBusyMs = 10000;

// A fresh lab of the seed in the test's folder, read here as the plug-in
// would read it, on a connection of its own.
class LivingLab {
 public:
  explicit LivingLab(const std::string& name = "lab.db") : path_(folder_.path() + "/" + name) {
    std::string error;
    // The reset has to come first: a read-only open does not create a missing file. These are
    // EXPECTs because gtest's ASSERTs return from the function, which a constructor does not
    // allow.
    EXPECT_TRUE(LabDatabase::Reset(path_, false, LabSettings(), &error)) << error;
    EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &reader_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  }
  // The body runs before the members are destroyed, so the connection closes while folder_ still
  // exists.
  ~LivingLab() { sqlite3_close(reader_); }

  // May return nullptr after a failed EXPECT, as an ASSERT cannot be used in a function that
  // returns a value; the callers assert on the result.
  std::unique_ptr<Workload> Start(uint64_t seed) {
    std::string error;
    std::unique_ptr<Workload> workload = Workload::Open(path_, seed, LabSettings(), &error);
    EXPECT_NE(workload, nullptr) << error;
    return workload;
  }

  // The rows of a query, each as its values joined by '|'.
  std::vector<std::string> Rows(const std::string& sql) const {
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    // A query that does not compile leaves statement null, and the loop then gives no rows. The
    // EXPECT keeps such an empty result from passing for a lab without contradictions.
    EXPECT_EQ(sqlite3_prepare_v2(reader_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(reader_) << " in " << sql;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const unsigned char* text = sqlite3_column_text(statement, i);
        // SQLite hands back a null pointer for an SQL NULL, which is written out as the word NULL.
        row += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
      }
      rows.push_back(row);
    }
    // A statement left open could hold its read lock against the workload's writes and keep the
    // connection from closing.
    sqlite3_finalize(statement);
    return rows;
  }
  // Gives -1 when there is no row; the first row has to be a number, as std::stod throws on
  // anything else, NULL included.
  double Number(const std::string& sql) const {
    const std::vector<std::string> rows = Rows(sql);
    return rows.empty() ? -1 : std::stod(rows[0]);
  }
  // Ends a session as 1017 does.
  void Kill(int sid, int serial) const {
    // Opened for this one insert, because the reader cannot write and the workload's own
    // connection should not know of the kill beforehand.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(writer, kBusyMs);
    const std::string sql = "INSERT INTO lab_kill_session VALUES (" + std::to_string(sid) + ", " +
                            std::to_string(serial) + ")";
    EXPECT_EQ(sqlite3_exec(writer, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(writer);
    sqlite3_close(writer);
  }

 private:
  // Has to stay above path_, whose initializer uses it: members are built in the order of their
  // declaration.
  ScratchFolder folder_;
  std::string path_;
  sqlite3* reader_ = nullptr;
};

// Counts from the workload's present time. A failed ASSERT here leaves only this helper, so the
// test itself goes on.
void Advance(Workload* workload, double seconds) {
  std::string error;
  ASSERT_TRUE(workload->AdvanceTo(workload->now() + seconds, &error)) << error;
}

// What the functions report, and what the lab's views say to each other.
const char* const kInconsistencies[] = {
    // A wait whose holder is not there: 1016 and 1012 would disagree.
    "SELECT w.sid FROM v$lock w WHERE w.request > 0 AND NOT EXISTS (SELECT 1 FROM v$lock h "
    "WHERE h.lmode > 0 AND h.type = w.type AND h.id1 = w.id1 AND h.id2 = w.id2)",
    // Locks, waits and statistics of sessions that 1011 does not list.
    "SELECT sid FROM v$lock WHERE sid NOT IN (SELECT sid FROM v$session)",
    "SELECT sid FROM v$session_wait WHERE sid NOT IN (SELECT sid FROM v$session)",
    "SELECT sid FROM v$sesstat WHERE sid NOT IN (SELECT sid FROM v$session)",
    "SELECT session_id FROM v$locked_object WHERE session_id NOT IN (SELECT sid FROM v$session)",
    "SELECT sid FROM v$session WHERE sid NOT IN (SELECT sid FROM v$session_wait) "
    "OR sid NOT IN (SELECT sid FROM v$sess_io) OR paddr NOT IN (SELECT addr FROM v$process)",
    // The copies of who blocks whom and of the waits.
    "SELECT s.sid FROM v$session s JOIN v$session_wait w ON w.sid = s.sid "
    "WHERE s.event IS NOT w.event OR s.state IS NOT w.state",
    "SELECT waiting_session FROM dba_waiters EXCEPT SELECT sid FROM v$lock WHERE request > 0",
    "SELECT sid FROM v$lock WHERE request > 0 EXCEPT SELECT waiting_session FROM dba_waiters",
    "SELECT sid FROM v$lock h WHERE h.lmode > 0 AND h.block = 1 AND NOT EXISTS (SELECT 1 "
    "FROM v$lock w WHERE w.request > 0 AND w.type = h.type AND w.id1 = h.id1 AND w.id2 = h.id2)",
    "SELECT sid FROM v$session WHERE state = 'WAITING' AND event LIKE 'enq: TX%' "
    "AND sid NOT IN (SELECT sid FROM v$lock WHERE request > 0)",
};

TEST(WorkloadTest, TheSameSeedReplaysTheSameRunAndAnotherDoesNot) {
  // The zeros pad the shorter selects to the five columns that UNION ALL needs, and the sort gives
  // the rows an order that can be compared.
  const std::string state =
      "SELECT * FROM (SELECT sid, \"serial#\", status, machine, event FROM v$session "
      "UNION ALL SELECT sid, type, id1, lmode, request FROM v$lock "
      "UNION ALL SELECT name, value, 0, 0, 0 FROM v$sysstat "
      "UNION ALL SELECT tablespace_name, bytes, 0, 0, 0 FROM dba_free_space) ORDER BY 1, 2, 3, 4";
  std::vector<std::string> runs[3];
  const uint64_t seeds[] = {7, 7, 8};
  for (int i = 0; i < 3; ++i) {
    // Each pass gets a new lab in a new folder, so nothing carries over from the run before.
    LivingLab lab;
    std::unique_ptr<Workload> workload = lab.Start(seeds[i]);
    ASSERT_NE(workload, nullptr);
    // Well past 30 and 150 seconds, when the first chain and the first deadlock fall due, so the
    // comparison covers both.
    Advance(workload.get(), 900);
    runs[i] = lab.Rows(state);
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_NE(runs[0], runs[2]);
}

// An hour of the instance, looked at every half minute as a scrape would.
TEST(WorkloadTest, AnHourShowsTrafficGrowthFillingLockChainsAndDeadlocksAlwaysConsistent) {
  LivingLab lab;
  std::unique_ptr<Workload> workload = lab.Start(1);
  ASSERT_NE(workload, nullptr);
  // Sid and serial together, since a later logon may take a sid that has become free.
  const std::vector<std::string> first_sessions = lab.Rows("SELECT sid || ',' || \"serial#\" FROM v$session");
  // Sorted by name, so that the same index in before and after means the same counter.
  const std::string counters = "SELECT name, value FROM v$sysstat ORDER BY name";
  std::vector<std::string> before = lab.Rows(counters);
  std::set<std::string> sessions_seen, chains_seen, cycles_seen, machines_seen;
  double fullest = 0;
  // 120 looks of 30 seconds make 3600 seconds; each advance is a batch of 20 and one of 10.
  for (int look = 0; look < 120; ++look) {
    Advance(workload.get(), 30);
    for (const char* query : kInconsistencies) {
      EXPECT_EQ(lab.Rows(query), std::vector<std::string>{}) << query << " at " << workload->now();
    }
    const std::vector<std::string> after = lab.Rows(counters);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      // Takes the number after the bar.
      const auto value = [](const std::string& row) { return std::stoll(row.substr(row.find('|') + 1)); };
      // Logons are 10 to 40 seconds apart and stop while the instance is full, so a half minute
      // may pass without one; the other counters have to grow at every look.
      if (after[i].rfind("logons", 0) != 0) {
        EXPECT_GT(value(after[i]), value(before[i])) << after[i];
      }
    }
    before = after;
    for (const std::string& session : lab.Rows("SELECT sid || ',' || \"serial#\" FROM v$session")) {
      sessions_seen.insert(session);
    }
    for (const std::string& machine : lab.Rows("SELECT machine FROM v$session")) {
      machines_seen.insert(machine);
    }
    // Holds distinct pairs of waiter and holder, so a wait that lasts over several looks counts
    // once. Deadlocked sessions add their pairs too.
    for (const std::string& wait : lab.Rows("SELECT waiting_session || '>' || holding_session "
                                             "FROM dba_waiters")) {
      chains_seen.insert(wait);
    }
    // Taken from the model, not from the lab's views.
    for (int64_t member : workload->model().CycleMembers()) {
      cycles_seen.insert(std::to_string(member));
    }
    // The used share is one less the free share: 80 free of 1000 bytes give 0.92. The highest
    // value of the hour is kept.
    fullest = std::max(fullest, lab.Number(
        "SELECT 1.0 - (SELECT 1.0 * SUM(bytes) FROM dba_free_space WHERE tablespace_name = 'APP_DATA') "
        "/ (SELECT SUM(bytes) FROM dba_data_files WHERE tablespace_name = 'APP_DATA')"));
  }
  const std::vector<std::string> last_sessions = lab.Rows("SELECT sid || ',' || \"serial#\" FROM v$session");
  // Logons fall due every 25 seconds on average, about 144 in the hour, so more than 20 new
  // sessions is a loose bound.
  EXPECT_GT(sessions_seen.size(), first_sessions.size() + 20) << "few sessions logged on";
  // Counts the first sessions that are still there at the end; at least one has to be gone.
  EXPECT_LT(std::count_if(first_sessions.begin(), first_sessions.end(), [&](const std::string& s) {
              return std::find(last_sessions.begin(), last_sessions.end(), s) != last_sessions.end();
            }),
            static_cast<long>(first_sessions.size())) << "no session logged off";
  // An exact match, so the backslash and the Chinese characters have to come through the lab
  // unchanged.
  EXPECT_TRUE(machines_seen.count("WORKGROUP\\研发部-PC11")) << "no Chinese machine logged on";
  EXPECT_GT(chains_seen.size(), 20u) << "few row-lock waits formed";
  // These three wait in a circle from the start. Without them at least two members have to remain,
  // the size of the smallest ring that StartDeadlock makes.
  for (const char* seed_member : {"41", "57", "63"}) cycles_seen.erase(seed_member);
  EXPECT_GE(cycles_seen.size(), 2u) << "no deadlock formed besides the seed's";
  EXPECT_GT(fullest, 0.90);
  EXPECT_LE(fullest, 0.98);
}

TEST(WorkloadTest, EndingASessionOfTheDeadlockLetsTheOthersGoOn) {
  LivingLab lab;
  std::unique_ptr<Workload> workload = lab.Start(3);
  ASSERT_NE(workload, nullptr);
  // The seed's cycle 41 -> 57 -> 63 -> 41 stays while no one ends it.
  Advance(workload.get(), 120);
  const std::string seed_cycle =
      "SELECT waiting_session || '>' || holding_session FROM dba_waiters "
      "WHERE waiting_session IN (41, 57, 63) ORDER BY 1";
  EXPECT_EQ(lab.Rows(seed_cycle), (std::vector<std::string>{"41>57", "57>63", "63>41"}));
  // The serial has to be the one that session 57 has in the fresh lab, as a session is ended by
  // both numbers.
  lab.Kill(57, 3318);
  // The workload looks for ended sessions at the start of a batch, so at least one whole second
  // has to be played.
  Advance(workload.get(), 1);
  // With 57 gone, its own wait and the wait for it are gone too, but 41 still holds the row that
  // 63 wants.
  EXPECT_EQ(lab.Rows(seed_cycle), std::vector<std::string>{"63>41"}) << "41 still waits";
  // 41 commits within half a minute, then 63 gets its row and commits.
  Advance(workload.get(), 60);
  // Only waits between the two are looked at: once free, either may already queue behind some
  // other session in a new chain.
  EXPECT_EQ(lab.Rows("SELECT waiting_session FROM dba_waiters WHERE waiting_session IN (41, 63) "
                     "AND holding_session IN (41, 63)"),
            std::vector<std::string>{});
  EXPECT_TRUE(lab.Rows("SELECT sid FROM v$session WHERE sid = 57").empty());
}

}  // namespace
}  // namespace agenthost
