#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "agenthost/lab/lab_test_support.h"

namespace agenthost {
namespace {

namespace fs = std::filesystem;

const char kOutside[] = "not authorized: ATTACH of a file would reach outside the lab";

using LabWallsTest = LabTest;

// The spellings of a file name that SQLite does not show its authorizer.
std::vector<std::string> AttachSpellings(const std::string& file) {
  // The name as decimal codes for char() and as hex digits for a blob: "a.db" gives 97,46,100,98
  // and 612e6462.
  std::string as_char;
  std::string as_hex;
  static const char kHex[] = "0123456789abcdef";
  for (const unsigned char c : file) {
    as_char += (as_char.empty() ? "" : ",") + std::to_string(c);
    as_hex += {kHex[c >> 4], kHex[c & 15]};
  }
  // Cuts off the last three characters, which the spellings below add again as '.db', so file must
  // end in .db.
  const std::string head = file.substr(0, file.size() - 3);
  return {
      "ATTACH '" + file + "' AS s",
      "ATTACH '" + head + "'||'.db' AS s",
      "ATTACH char(" + as_char + ") AS s",
      "ATTACH x'" + as_hex + "' AS s",
      "ATTACH (SELECT '" + file + "') AS s",
      "ATTACH lower('" + file + "') AS s",
      "ATTACH 'file:" + file + "?mode=rw' AS s",
      "VACUUM INTO '" + file + "'",
      "VACUUM INTO '" + head + "'||'.db'",
  };
}

TEST_F(LabWallsTest, NoFileIsAttachedWhateverItsSpelling) {
  const std::string absent = PathOf("absent.db");
  Connection connection = Connect();
  for (const std::string& sql : AttachSpellings(absent)) {
    EXPECT_EQ(connection->Execute(sql.c_str()), SQLITE_AUTH) << sql;
    EXPECT_STREQ(connection->LastErrorText(), kOutside) << sql;
  }
  EXPECT_EQ(connection->Execute("DETACH temp"), SQLITE_AUTH);
  // ATTACH and VACUUM INTO create a missing file, so its absence shows that each statement was
  // refused before anything was opened.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    EXPECT_FALSE(fs::exists(absent + suffix)) << suffix;
  }
}

// A database of another program, left with a hot journal as a crash
// leaves it: opening it would roll the journal back into it.
struct Victim {
  explicit Victim(const std::string& file) : path(file) {
    // The database is made in a child process so that it can end without closing it. _exit runs no
    // destructors or exit handlers, so the transaction is not rolled back and the lab inherited
    // from the parent is not shut down.
    const pid_t child = fork();
    if (child == 0) {
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      // A cache of two pages forces changed pages into the file before any commit, which needs a
      // journal on disk first. 200 rows of 4000 bytes make the file larger than 800000 bytes.
      sqlite3_exec(db,
                   "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2; CREATE TABLE t(x);"
                   "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM r WHERE i<200) "
                   "INSERT INTO t SELECT randomblob(4000) FROM r; BEGIN; DELETE FROM t;",
                   nullptr, nullptr, nullptr);
      _exit(0);  // the transaction open, its journal hot
    }
    int status = 0;
    // Waits until the child is gone, and with it its locks on the file.
    waitpid(child, &status, 0);
  }
  std::string path;
};

TEST_F(LabWallsTest, AnotherProgramsHotJournalIsNeverRolledBack) {
  const Victim victim(PathOf("victim.db"));
  const auto size = fs::file_size(victim.path);
  // These two checks prove the starting point: without a filled file and a journal beside it, the
  // test would pass and show nothing.
  ASSERT_GT(size, 800000u);
  ASSERT_TRUE(fs::exists(victim.path + "-journal"));
  Connection connection = Connect();
  for (const std::string& sql : AttachSpellings(victim.path)) {
    EXPECT_EQ(connection->Execute(sql.c_str()), SQLITE_AUTH) << sql;
  }
  EXPECT_EQ(fs::file_size(victim.path), size);
  // A rollback in this journal mode would end by deleting the journal.
  EXPECT_TRUE(fs::exists(victim.path + "-journal"));
}

TEST_F(LabWallsTest, PlainVacuumRunsAlsoAfterAnEmptyStatement) {
  Connection connection = Connect();
  for (const char* sql : {"VACUUM", ";VACUUM", " ; -- tidy\n VACUUM"}) {
    EXPECT_EQ(connection->Execute(sql), 0) << sql << ": " << connection->LastErrorText();
  }
  EXPECT_EQ(CountRows("v$session"), 19);
  // VACUUM must also leave the lab in WAL mode.
  EXPECT_EQ(QueryLab("PRAGMA journal_mode").rows[0][0], "wal");
}

// Every pragma SQLite knows, read and set as a client could spell it.
std::vector<std::string> EveryPragma(const std::string& lab) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(lab.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM pragma_pragma_list ORDER BY name", -1, &stmt, nullptr);
  std::vector<std::string> statements;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The bare name reads; the other four forms pass a value, as a number, in parentheses or as
    // text.
    for (const char* form : {"", "=1", "=20000", "(0)", "='x'"}) {
      statements.push_back("PRAGMA " + name + form);
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return statements;
}

TEST_F(LabWallsTest, NoPragmaChangesTheProcessOrTheConnectionForLaterCalls) {
  // -1 asks for a heap limit without changing it. Both limits hold for the whole process, not one
  // connection.
  const sqlite3_int64 hard_limit = sqlite3_hard_heap_limit64(-1);
  const sqlite3_int64 soft_limit = sqlite3_soft_heap_limit64(-1);
  const std::vector<std::string> pragmas = EveryPragma(lab_path_);
  ASSERT_GT(pragmas.size(), 200u);
  Connection connection = Connect();
  // Results are ignored, since reading forms may succeed; what counts is the state afterwards.
  for (const std::string& sql : pragmas) connection->Execute(sql.c_str());
  EXPECT_EQ(sqlite3_hard_heap_limit64(-1), hard_limit);
  EXPECT_EQ(sqlite3_soft_heap_limit64(-1), soft_limit);
  // The same connection and a new one answer, the lab's marks unchanged.
  EXPECT_EQ(Query(connection.get(), "SELECT count(*) FROM v$session").rows[0][0], "19");
  EXPECT_EQ(CountRows("v$session"), 19);
  EXPECT_EQ(connection->Execute("alter system kill session '94,2277'"), 0)
      << connection->LastErrorText();
  std::string error;
  EXPECT_NE(LabDatabase::Open(lab_path_, &error), nullptr) << error;
  // Reading stays allowed.
  EXPECT_GT(QueryLab("PRAGMA table_info(v$session)").rows.size(), 5u);
  EXPECT_EQ(QueryLab("PRAGMA user_version").rows.size(), 1u);
  EXPECT_EQ(connection->Execute("PRAGMA hard_heap_limit=20000"), SQLITE_AUTH);
  EXPECT_STREQ(connection->LastErrorText(),
               "not authorized: PRAGMA hard_heap_limit with a value is not one of the pragmas "
               "that only read, which alone the lab runs");
}

TEST_F(LabWallsTest, FixedObjectsAreReadOnlyToAClient) {
  const char kFixed[] = "ORA-02030: can only select from fixed tables/views";
  const char kDictionary[] = "ORA-01031: insufficient privileges";
  // The name decides the answer: 2030 for V$ and GV$ names in any letter case, even one that does
  // not exist, 1031 for dictionary views, and SQLITE_AUTH for the lab's own objects. TEMP objects
  // are included because SQLite looks in temp first, where they would hide the real view. A null
  // text leaves the message unchecked.
  const struct {
    const char* sql;
    int result;
    const char* text;
  } cases[] = {
      {"UPDATE v$session SET status = 'KILLED' WHERE sid = 108", 2030, kFixed},
      {"DELETE FROM GV$SORT_SEGMENT", 2030, kFixed},
      {"INSERT INTO v$lock SELECT * FROM v$lock", 2030, kFixed},
      {"DROP TABLE v$session", 2030, kFixed},
      {"ALTER TABLE v$process RENAME TO old_process", 2030, kFixed},
      {"ALTER TABLE v$process ADD COLUMN hidden INTEGER", 2030, kFixed},
      {"CREATE TEMP VIEW v$session AS SELECT 1 AS sid", 2030, kFixed},
      {"CREATE TABLE \"V$Nothing\" (x)", 2030, kFixed},
      {"CREATE TRIGGER lie BEFORE DELETE ON v$process BEGIN SELECT RAISE(ABORT, 'no'); END", 2030,
       kFixed},
      {"CREATE TEMP TRIGGER lie AFTER UPDATE ON main.v$sysstat BEGIN SELECT 1; END", 2030, kFixed},
      {"CREATE INDEX by_user ON v$process(username)", 2030, kFixed},
      {"DELETE FROM dba_free_space", 1031, kDictionary},
      {"CREATE TEMP TABLE dba_objects (x)", 1031, kDictionary},
      {"DROP VIEW dual", 1031, kDictionary},
      {"CREATE TEMP VIEW user_users AS SELECT 'SYS' AS username", 1031, kDictionary},
      {"UPDATE lab_userenv SET value = 'SYS'", SQLITE_AUTH,
       "not authorized: lab_userenv is the lab's own and only the host changes it"},
      {"DROP TRIGGER lab_kill_session_end", SQLITE_AUTH,
       "not authorized: lab_kill_session_end is the lab's own and only the host changes it"},
      {"INSERT INTO lab_kill_session VALUES (94, 2277)", SQLITE_AUTH,
       "not authorized: lab_kill_session is the lab's own and only the host changes it"},
      {"PRAGMA application_id=0", SQLITE_AUTH, nullptr},
      {"PRAGMA user_version=1", SQLITE_AUTH, nullptr},
  };
  Connection connection = Connect();
  for (const auto& wall : cases) {
    EXPECT_EQ(connection->Execute(wall.sql), wall.result) << wall.sql;
    if (wall.text != nullptr) {
      EXPECT_STREQ(connection->LastErrorText(), wall.text) << wall.sql;
    }
  }
  // A temporary table renamed could stand in front of a fixed view; a
  // trigger of the client's own cannot write one either.
  ASSERT_EQ(connection->Execute("CREATE TEMP TABLE mine (sid INTEGER)"), 0);
  EXPECT_EQ(connection->Execute("ALTER TABLE temp.mine RENAME TO \"v$session\""), SQLITE_AUTH);
  ASSERT_EQ(connection->Execute("CREATE TABLE log (sid INTEGER)"), 0);
  ASSERT_EQ(connection->Execute("CREATE TRIGGER wipe AFTER INSERT ON log BEGIN "
                                "DELETE FROM v$session WHERE sid = NEW.sid; END"),
            0);
  // Creating the trigger is allowed; the insert that would fire it is refused with the error of
  // the view it writes.
  EXPECT_EQ(connection->Execute("INSERT INTO log VALUES (94)"), 2030);
  // The client's own tables stay the client's.
  EXPECT_EQ(connection->Execute("ALTER TABLE log RENAME TO kept"), 0);
  // The trigger followed the table through its rename, so it has to go before the next insert can
  // work.
  EXPECT_EQ(connection->Execute("DROP TRIGGER wipe"), 0);
  EXPECT_EQ(connection->Execute("INSERT INTO kept VALUES (1)"), 0);
  EXPECT_EQ(connection->Execute("DROP TABLE kept"), 0);
  EXPECT_EQ(CountRows("v$session"), 19);
  EXPECT_EQ(CountRows("lab_userenv WHERE value = 'SYS'"), 0);
  std::string error;
  EXPECT_NE(LabDatabase::Open(lab_path_, &error), nullptr) << error;
}

TEST_F(LabWallsTest, TheHostsOwnStatementsStillChangeTheFixedViews) {
  // An Oracle kill runs as the host's, on a client's connection too.
  Connection client = Connect();
  EXPECT_EQ(client->Execute("alter system kill session '94,2277'"), 0) << client->LastErrorText();
  std::string why;
  Connection host(lab_->ConnectAsHost(&why));
  ASSERT_NE(host, nullptr) << why;
  EXPECT_EQ(host->Execute("UPDATE v$session SET status = 'KILLED' WHERE sid = 108"), 0)
      << host->LastErrorText();
  EXPECT_EQ(host->Execute("INSERT INTO lab_kill_session VALUES (12, 40211)"), 0)
      << host->LastErrorText();
  // Two of the 19 sessions are gone: 94 through the client's kill and 12 through the host's insert
  // into lab_kill_session. Session 108 was just marked, so it still counts.
  EXPECT_EQ(CountRows("v$session"), 17);
  EXPECT_EQ(CountRows("v$session WHERE status = 'KILLED'"), 1);
  // The host's connection keeps the other walls.
  EXPECT_EQ(host->Execute(("ATTACH '" + PathOf("absent.db") + "' AS s").c_str()), SQLITE_AUTH);
  EXPECT_EQ(host->Execute("PRAGMA application_id=0"), SQLITE_AUTH);
}

}  // namespace
}  // namespace agenthost
