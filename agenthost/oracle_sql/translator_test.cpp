/*
 * Pins the exact text that TranslateOracleSql gives for an input, error texts included. Most
 * checks go through Translated, which folds success and refusal into one string so that a single
 * comparison covers both. The test of instance_command calls the translator directly, because that
 * flag does not show in the text. A change of spacing, quoting or alias in the translator
 * therefore fails here.
 */
#include "agenthost/oracle_sql/translator.h"

#include <gtest/gtest.h>

#include <string>

namespace agenthost {
namespace {

std::string Translated(const std::string& oracle_sql) {
  Translation translation;
  std::string error;
  return TranslateOracleSql(oracle_sql, &translation, &error) ? translation.sql : "error " + error;
}

struct Case {
  const char* oracle;
  const char* sqlite;
};

// The aliases keep Oracle's column names: a.x gives "X", and an expression gives its text in upper
// case without blanks, so a / b gives "A/B". The factor 1.0 keeps SQLite from dividing integers as
// integers, where 1 / 2 would be 0.
TEST(TranslatorTest, WritesTheSqliteFormOfEachConstruct) {
  const Case cases[] = {
      {"alter system kill session '57,3318' immediate",
       "INSERT INTO lab_kill_session (sid, \"serial#\") VALUES (57, 3318)"},
      {"ALTER SYSTEM DISCONNECT SESSION '57,3318,@1'",
       "INSERT INTO lab_kill_session (sid, \"serial#\") VALUES (57, 3318)"},
      {"select a from t minus select a from u", "SELECT a AS \"A\" FROM t EXCEPT SELECT a AS \"A\" FROM u"},
      {"select a.x from t a, u b where a.id = b.id(+)",
       "SELECT a.x AS \"X\" FROM t \"A\" LEFT JOIN u \"B\" ON a.id = b.id"},
      {"select x from t where rownum <= 5", "SELECT x AS \"X\" FROM t LIMIT 5"},
      {"select x from t order by x fetch first 3 rows only", "SELECT x AS \"X\" FROM t ORDER BY x LIMIT 3"},
      {"select serial#, do.type from dba_objects do", "SELECT \"serial#\" AS \"SERIAL#\", \"do\".type AS \"TYPE\" "
                                                      "FROM dba_objects \"DO\""},
      {"select a / b from t", "SELECT a * 1.0 / b AS \"A/B\" FROM t"},
      {"select sysdate - 1 from dual", "SELECT oracle_date_add(oracle_sysdate(), -(1)) AS \"SYSDATE-1\" FROM dual"},
      {"select x from t where a ^= 1 for update nowait", "SELECT x AS \"X\" FROM t WHERE a != 1"},
      {"select x from t;", "SELECT x AS \"X\" FROM t"},
  };
  for (const Case& c : cases) EXPECT_EQ(Translated(c.oracle), c.sqlite) << c.oracle;
}

TEST(TranslatorTest, OnlyAnOracleCommandRunsAsTheLabsMachinery) {
  Translation kill, insert;
  std::string error;
  ASSERT_TRUE(TranslateOracleSql("alter system kill session '57,3318'", &kill, &error));
  // Feeds the translator its own output: the flag must follow from what the client wrote, not from
  // the SQL that comes out.
  ASSERT_TRUE(TranslateOracleSql(kill.sql, &insert, &error));
  EXPECT_TRUE(kill.instance_command);
  EXPECT_FALSE(insert.instance_command);  // the same text, as a client writes it
}

TEST(TranslatorTest, RefusesNestingTooDeepToRewrite) {
  // 200 levels are the most that pass and 201 the first refused; the prefix is enough to tell a
  // translation from an error text.
  EXPECT_EQ(Translated("select " + std::string(200, '(') + "1" + std::string(200, ')') + " from dual").substr(0, 6),
            "SELECT");
  EXPECT_EQ(Translated("select " + std::string(201, '(') + "1" + std::string(201, ')') + " from dual"),
            "error ORA-00933: SQL command not properly ended: the lab does not know parentheses nested deeper "
            "than 200");
}

TEST(TranslatorTest, LeavesSqlitesOwnStatementsForTheWallsToJudge) {
  for (const char* sql : {"PRAGMA journal_mode = WAL", "ATTACH '/tmp/x.db' AS other", "VACUUM INTO '/tmp/copy'",
                          "DETACH other", "BEGIN IMMEDIATE", "", "   ",
                          "CREATE TEMP TRIGGER t AFTER UPDATE ON x BEGIN SELECT RAISE(ABORT, 'no'); END"}) {
    EXPECT_EQ(Translated(sql), sql);
  }
  // A SELECT is still rewritten, so it gains an alias and other spacing, but the function name and
  // the blob literal come through intact.
  EXPECT_EQ(Translated("SELECT fts3_tokenizer('mine', x'0100')"),
            "SELECT fts3_tokenizer('mine' , x'0100') AS \"FTS3_TOKENIZER('mine',X'0100')\"");
}

}  // namespace
}  // namespace agenthost
