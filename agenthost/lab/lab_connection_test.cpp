/*
 * Drives a lab through its public connection calls and checks results, error texts and return
 * codes together. Most tests use the fixture's lab; those about limits open the same file again
 * with settings of their own. Expected rows and numbers depend on the sessions, locks and waits
 * that the lab is seeded with, so a change to the seed can require changes here.
 */
#include "agenthost/lab/lab_connection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "agenthost/lab/lab_test_support.h"

namespace agenthost {
namespace {

const char kOra00030[] = "ORA-00030: User session ID does not exist.";

// 张伟 and 研发部 in GBK.
const std::string kZhangWei = "\xd5\xc5\xce\xb0";
const std::string kResearch = "\xd1\xd0\xb7\xa2\xb2\xbf";

using LabConnectionTest = LabTest;

TEST_F(LabConnectionTest, ClientSqlRunsAsOracleSql) {
  const Table table = QueryLab("SELECT sid, username FROM v$session WHERE sid IN (12, 21) ORDER BY sid");
  EXPECT_EQ(table.names, (std::vector<std::string>{"SID", "USERNAME"}));
  EXPECT_EQ(table.rows, (std::vector<std::vector<std::string>>{{"12", "SYS"}, {"21", "SCOTT"}}));
  Connection connection = Connect();
  // A client may create and change a table of its own, unlike the fixed views it copies from.
  ASSERT_EQ(connection->Execute("CREATE TABLE notes AS SELECT sid, status FROM v$session"), 0);
  EXPECT_EQ(connection->Execute("UPDATE notes SET status = 'KILLED' WHERE sid = 108"), 0);
  // A success leaves an empty text, not the text of some earlier failure.
  EXPECT_STREQ(connection->LastErrorText(), "");
  EXPECT_EQ(QueryLab("SELECT status FROM notes WHERE sid = 108").rows[0][0], "KILLED");
}

TEST_F(LabConnectionTest, BadSqlGivesOraclesError) {
  Connection connection = Connect();
  // SQLite's own syntax error has to come back in Oracle's words, with the offending token kept.
  EXPECT_EQ(connection->OpenQuery("SELEC sid FROM v$session"), nullptr);
  EXPECT_STREQ(connection->LastErrorText(), "ORA-00933: SQL command not properly ended, near \"SELEC\"");
  // Execute returns the number in the text, so ORA-00942 gives 942.
  EXPECT_EQ(connection->Execute("DELETE FROM v$nothing"), 942);
  EXPECT_STREQ(connection->LastErrorText(), "ORA-00942: table or view does not exist");
  EXPECT_EQ(connection->Execute("select sid from v$session connect by prior sid = sid"), 933);
  EXPECT_STREQ(connection->LastErrorText(),
               "ORA-00933: SQL command not properly ended: the lab does not know CONNECT BY and START "
               "WITH (hierarchical queries)");
  // The text describes the last call only.
  dovin::RecordReader* result = connection->OpenQuery("SELECT 1");
  ASSERT_NE(result, nullptr);
  result->Destroy();
  EXPECT_STREQ(connection->LastErrorText(), "");
}

TEST_F(LabConnectionTest, AStatementStopsAtTheTimeLimit) {
  LabSettings settings;
  // A short limit of its own keeps the test quick.
  settings.statement_timeout_ms = 300;
  std::string error;
  std::unique_ptr<LabDatabase> lab = LabDatabase::Open(lab_path_, settings, &error);
  ASSERT_NE(lab, nullptr) << error;
  Connection connection(lab->Connect());
  ASSERT_NE(connection, nullptr);
  // The recursion has no end and count(*) gives no row before it, so only the time limit can stop
  // the statement.
  const char endless[] =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n";
  EXPECT_EQ(connection->OpenQuery(endless), nullptr);
  EXPECT_STREQ(connection->LastErrorText(),
               "the statement was stopped after the lab's time limit of 300 ms");
  // The text for a stopped statement carries no ORA number, so the code is SQLite's primary one.
  EXPECT_EQ(connection->Execute(endless), SQLITE_INTERRUPT);
  // The clock starts anew for each statement.
  dovin::RecordReader* result = connection->OpenQuery("SELECT count(*) FROM v$session");
  ASSERT_NE(result, nullptr) << connection->LastErrorText();
  result->Destroy();
}

TEST_F(LabConnectionTest, AStatementOfFewCostlyStepsStopsNearTheTimeLimit) {
  LabSettings settings;
  settings.statement_timeout_ms = 400;
  std::string error;
  std::unique_ptr<LabDatabase> lab = LabDatabase::Open(lab_path_, settings, &error);
  ASSERT_NE(lab, nullptr) << error;
  Connection connection(lab->Connect());
  ASSERT_NE(connection, nullptr);
  // No value grows past the length bound, and no width runs unbounded.
  EXPECT_EQ(connection->OpenQuery("SELECT zeroblob(10000000)"), nullptr);
  EXPECT_STREQ(connection->LastErrorText(), "string or blob too big");
  // The function is refused by name, so the huge width is never worked on.
  EXPECT_EQ(connection->OpenQuery("SELECT length(printf('%.*c', 900000000, 'x'))"), nullptr);
  EXPECT_STREQ(connection->LastErrorText(),
               "not authorized: the function printf, whose work the lab's time limit cannot bound");
  // Each row is one replace() of long texts, a costly step; the stop must
  // come soon after the limit (the bound is loose for a loaded machine, the
  // fault it catches was ten times the limit).
  const auto start = std::chrono::steady_clock::now();
  // hex doubles the length: each row searches about 130000 zeros for 64000 zeros followed by a
  // "1". The pattern never occurs, yet nearly all of it must be compared at each position before
  // the mismatch shows. mod(i, 2) changes the length from row to row, so that the work cannot be
  // done once and reused.
  EXPECT_EQ(connection->OpenQuery(
                "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 1000) "
                "SELECT sum(length(replace(hex(zeroblob(65000 + mod(i, 2))), hex(zeroblob(32000)) || '1', "
                "''))) FROM r"),
            nullptr);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  EXPECT_STREQ(connection->LastErrorText(),
               "the statement was stopped after the lab's time limit of 400 ms");
  // Twice the limit of 400 ms.
  EXPECT_LT(elapsed.count(), 800);
}

TEST_F(LabConnectionTest, AResultLargerThanTheBoundIsRefusedWithItsSize) {
  LabSettings settings;
  // 1 << 20 is the 1048576 bytes named in the expected text.
  settings.max_result_bytes = 1 << 20;
  std::string error;
  std::unique_ptr<LabDatabase> lab = LabDatabase::Open(lab_path_, settings, &error);
  ASSERT_NE(lab, nullptr) << error;
  Connection connection(lab->Connect());
  ASSERT_NE(connection, nullptr);
  // The recursion counts from 1 up to the number put in for %d, so that number is also the number
  // of rows.
  const char rows[] = "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < %d) "
                      "SELECT zeroblob(100000) FROM r";
  char sql[200];
  // 200 rows of 100000 bytes come to 20000000, far over the bound; the 10 rows further down come
  // to 1000000, just under it.
  std::snprintf(sql, sizeof sql, rows, 200);
  EXPECT_EQ(connection->OpenQuery(sql), nullptr);
  const std::string text = connection->LastErrorText();
  // rfind from position 0 tests how the text begins. Only the first digit of the size is fixed, so
  // the exact count of bytes may vary.
  EXPECT_EQ(text.rfind("the result of 2", 0), 0u) << text;
  EXPECT_NE(text.find(" bytes in 200 rows is larger than the lab's bound of 1048576 bytes"),
            std::string::npos)
      << text;
  // Under the bound, the same rows are read whole.
  std::snprintf(sql, sizeof sql, rows, 10);
  dovin::RecordReader* result = connection->OpenQuery(sql);
  ASSERT_NE(result, nullptr) << connection->LastErrorText();
  result->Destroy();
}

TEST_F(LabConnectionTest, RefusesATextThatIsNotOneGbkStatement) {
  const char kOneAtATime[] = "ORA-00911: invalid character: the lab runs one statement at a time";
  // The byte in the GBK messages is counted from 0: "SELECT '" fills bytes 0 to 7, so a lead byte
  // cut off by the end of the text is at 8. With a whole character at 8 and 9, the bad byte is at
  // 10.
  const struct {
    const char* sql;
    int code;
    const char* error;
  } cases[] = {
      {nullptr, 1, "no statement text was given"},
      {"", 1, "the statement text holds no statement"},
      {"  -- a comment only", 1, "the statement text holds no statement"},
      {"SELECT 1; SELECT 2", 911, kOneAtATime},
      {"SELECT 1; SELEC 2", 911, kOneAtATime},
      {"SELECT '\xd5\xc5\xff'", 1, "the statement text is not valid GBK at byte 10"},
      {"SELECT '\xd5", 1, "the statement text is not valid GBK at byte 8"},
  };
  Connection connection = Connect();
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.sql != nullptr ? bad.sql : "(none)");
    // Both calls run each text, because OpenQuery shows failure only as nullptr while Execute
    // gives the code.
    EXPECT_EQ(connection->OpenQuery(bad.sql), nullptr);
    EXPECT_STREQ(connection->LastErrorText(), bad.error);
    EXPECT_EQ(connection->Execute(bad.sql), bad.code);
    EXPECT_STREQ(connection->LastErrorText(), bad.error);
  }
  // A trailing semicolon ends the one statement.
  EXPECT_EQ(connection->Execute("SELECT 1;  "), 0);
}

TEST_F(LabConnectionTest, TextsAreGbkBothWays) {
  const Table table =
      QueryLab("SELECT sid, osuser, machine AS \"" + kResearch + "\" FROM v$session WHERE osuser = '" +
               kZhangWei + "'");
  EXPECT_EQ(table.names, (std::vector<std::string>{"SID", "OSUSER", kResearch}));
  EXPECT_EQ(table.rows, (std::vector<std::vector<std::string>>{
                            {"33", kZhangWei, "WORKGROUP\\" + kResearch + "-PC07"}}));
  EXPECT_EQ(table.widths[1], 4);  // bytes, two for each character
}

TEST_F(LabConnectionTest, AResultTextWithoutGbkFormFailsClearly) {
  Connection connection = Connect();
  // Character 128512 lies outside what GBK can hold. One such value fails the whole query,
  // although column A is fine, and the message gives the column, the row and the byte within the
  // value.
  EXPECT_EQ(connection->OpenQuery("SELECT 'ok' AS a, char(128512) AS smile"), nullptr);
  EXPECT_STREQ(connection->LastErrorText(), "column SMILE, row 1: text with no GBK form at byte 0");
}

TEST_F(LabConnectionTest, KillEndsTheSessionAndItsWaits) {
  Connection connection = Connect();
  // The two numbers are the session's sid and serial#, and both must fit a live session.
  ASSERT_EQ(connection->Execute("alter system kill session '41,2905' immediate"), 0)
      << connection->LastErrorText();
  EXPECT_EQ(CountRows("v$session WHERE sid = 41"), 0);
  // The process row is found by its address, as this check has no sid to go by.
  EXPECT_EQ(CountRows("v$process WHERE addr = '000000009E3B4398'"), 0);
  for (const char* table : {"v$lock", "v$session_wait", "v$sesstat", "v$sess_io"}) {
    EXPECT_EQ(CountRows(std::string(table) + " WHERE sid = 41"), 0) << table;
  }
  EXPECT_EQ(CountRows("v$locked_object WHERE session_id = 41"), 0);
  EXPECT_EQ(CountRows("dba_waiters WHERE 41 IN (waiting_session, holding_session)"), 0);
  // The cycle is broken; 63 no longer waits for 41, so nobody waits for 57.
  EXPECT_EQ(QueryLab("SELECT waiting_session, holding_session FROM dba_waiters ORDER BY 1").rows,
            (std::vector<std::vector<std::string>>{{"57", "63"}, {"72", "85"}, {"85", "94"}}));
  // 57 still requests lock 589837 in mode 6, which 63 holds, so 63's row has block 1. 57's own
  // lock 720901 has block 0 because its waiter is gone, which shows that the kill also brings the
  // block flags up to date.
  EXPECT_EQ(QueryLab("SELECT sid, id1, lmode, request, block FROM v$lock "
                     "WHERE type = 'TX' AND sid IN (57, 63) ORDER BY sid, lmode").rows,
            (std::vector<std::vector<std::string>>{{"57", "589837", "0", "6", "0"},
                                                   {"57", "720901", "6", "0", "0"},
                                                   {"63", "589837", "6", "0", "1"}}));

  // The same command now finds no session, and the number 30 comes from the text of ORA-00030.
  EXPECT_EQ(connection->Execute("alter system kill session '41,2905'"), 30);
  EXPECT_STREQ(connection->LastErrorText(), kOra00030);
}

TEST_F(LabConnectionTest, AFailedKillChangesNothing) {
  // The counts of six tables are added into one number, so a row lost from one of them changes the
  // sum.
  const std::string everything =
      "(SELECT count(*) FROM v$session) + (SELECT count(*) FROM v$process) + "
      "(SELECT count(*) FROM v$lock) + (SELECT count(*) FROM v$locked_object) + "
      "(SELECT count(*) FROM dba_waiters) + (SELECT count(*) FROM v$session_wait)";
  const std::string before = QueryLab("SELECT " + everything).rows[0][0];
  // The cases cover a live sid with a wrong serial#, an unknown sid, a negative sid, which is read
  // as a number and finds nothing, and a session that exists but is not a user's and so gets 29
  // instead of 30.
  const struct {
    const char* sql;
    int code;
    const char* error;
  } cases[] = {
      {"alter system kill session '41,2906' immediate", 30, kOra00030},  // another serial#
      {"alter system kill session '999,1'", 30, kOra00030},
      {"alter system kill session '-41,2905'", 30, kOra00030},
      {"alter system kill session '1,18211'", 29, "ORA-00029: session is not a user session"},
  };
  Connection connection = Connect();
  for (const auto& kill : cases) {
    EXPECT_EQ(connection->Execute(kill.sql), kill.code) << kill.sql;
    EXPECT_STREQ(connection->LastErrorText(), kill.error);
  }
  // Compared after all the cases, so one change made by any of them would show.
  EXPECT_EQ(QueryLab("SELECT " + everything).rows[0][0], before);
}

TEST_F(LabConnectionTest, ExecutesWhileAResultSetIsOpen) {
  Connection connection = Connect();
  // The uneven blanks and mixed case of this text must not matter to the translator.
  dovin::RecordReader* lookup =
      connection->OpenQuery("select SID, SERIAL#, USERNAME from  v$session where SID = 94");
  ASSERT_NE(lookup, nullptr) << connection->LastErrorText();
  // The serial# is read from the open result, and the column is found although its name is given
  // in lower case.
  const int serial = lookup->GetInteger("serial#");
  EXPECT_EQ(connection->Execute(("alter system kill session '94," + std::to_string(serial) + "'").c_str()),
            0)
      << connection->LastErrorText();
  // The result was read whole when it was opened, so its values outlive both the statement and the
  // killed session's row.
  EXPECT_STREQ(lookup->GetString("username"), "FIN");
  lookup->Destroy();
  EXPECT_EQ(CountRows("v$session WHERE sid = 94"), 0);
}

TEST_F(LabConnectionTest, LeavesErrnoAsItFoundIt) {
  const auto leaves_errno = [](const char* what, auto operation) {
    // errno is set anew before each operation, so a change is blamed on the operation that made
    // it.
    errno = 4242;
    operation();
    EXPECT_EQ(errno, 4242) << what;
  };
  // A plain pointer, because Release is itself one of the operations under test and must run
  // exactly once.
  dovin::DbConnection* connection = nullptr;
  dovin::RecordReader* result = nullptr;
  leaves_errno("Connect", [&] { connection = lab_->Connect(); });
  ASSERT_NE(connection, nullptr);
  leaves_errno("OpenQuery", [&] { result = connection->OpenQuery("SELECT sid FROM v$session"); });
  ASSERT_NE(result, nullptr);
  leaves_errno("GetInteger", [&] { result->GetInteger("sid"); });
  leaves_errno("Next", [&] { result->Next(); });
  leaves_errno("Destroy", [&] { result->Destroy(); });
  // This and the other failures here come from the statement, not from the operating system, so
  // errno must stay as it was.
  leaves_errno("a failed OpenQuery", [&] { connection->OpenQuery("SELECT * FROM nowhere"); });
  leaves_errno("a statement not GBK", [&] { connection->OpenQuery("SELECT '\xff'"); });
  leaves_errno("a kill", [&] { connection->Execute("alter system kill session '21,7781'"); });
  // The same text fails this time because the call before it has already ended session 21.
  leaves_errno("a failed kill", [&] { connection->Execute("alter system kill session '21,7781'"); });
  leaves_errno("LastErrorText", [&] { connection->LastErrorText(); });
  leaves_errno("Release", [&] { connection->Release(); });
}

}  // namespace
}  // namespace agenthost
