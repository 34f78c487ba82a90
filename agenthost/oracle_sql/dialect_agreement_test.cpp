// The plug-in's own statements, translated, answer with the same rows as the
// hand-written statements of the lab's old dialect map.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agenthost/oracle_sql/oracle_lab_fixture.h"

namespace agenthost {
namespace {

// Runs stored pairs of statements two ways and requires the same outcome: the Oracle text goes
// through the lab's own translation, the SQLite text runs natively. MappedStatements loads the
// pairs from a lab table, and the leading word of the SQLite text sorts them, with INSERT marking
// a kill. Queries share one lab within their test. Kills change data, so each target gets two new
// labs whose tables are compared afterwards.
struct MappedStatement {
  std::string oracle_text;
  std::string sqlite_text;
};

std::vector<MappedStatement> MappedStatements() {
  OracleLab lab;
  lab.RunScript(kPluginStatements);
  std::vector<MappedStatement> statements;
  // The native values carry two characters ahead of the text, which substr(2) drops; a value
  // shorter than that would make substr throw.
  for (const auto& row : lab.Native("SELECT oracle_text, sqlite_text FROM plugin_statement").values) {
    statements.push_back({row[0].substr(2), row[1].substr(2)});
  }
  return statements;
}

// The Oracle text with its %d filled in.
std::string Filled(std::string text, const std::vector<long long>& values) {
  // Each pass replaces the first %d still left, so values land left to right: {57, 3318} puts 57
  // in the first place. More values than places makes find return npos, and replace then throws.
  for (long long value : values) text.replace(text.find("%d"), 2, std::to_string(value));
  return text;
}

size_t Captures(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at + 2)) ++count;
  return count;
}

// Everything a kill may change.
Rows State(OracleLab& lab) {
  Rows all;
  for (const char* table : {"lab_session", "lab_lock", "v$locked_object", "v$session_wait", "v$sesstat",
                            "v$sess_io", "v$process"}) {
    const Rows rows = lab.Native(std::string("SELECT * FROM ") + table);
    // Only values are gathered, in table order and then row order, so two labs match only if their
    // rows also come back in the same order.
    all.values.insert(all.values.end(), rows.values.begin(), rows.values.end());
  }
  return all;
}

TEST(DialectAgreementTest, TheMapHoldsEveryStatementThePluginSends) {
  // The count includes the kills. It also keeps the loops below from passing on an empty list.
  EXPECT_EQ(MappedStatements().size(), 27u);
}

TEST(DialectAgreementTest, QueriesGiveTheMappedRows) {
  OracleLab lab;
  std::vector<long long> sids;
  for (const std::string& sid : lab.Native("SELECT sid FROM lab_session").Column("SID")) {
    sids.push_back(std::stoll(sid));
  }
  ASSERT_EQ(sids.size(), 19u);
  sids.push_back(999);  // no such session
  for (const MappedStatement& statement : MappedStatements()) {
    if (statement.sqlite_text.rfind("INSERT", 0) == 0) continue;  // the kills, below
    const size_t captures = Captures(statement.oracle_text);
    ASSERT_LE(captures, 1u) << statement.oracle_text;
    // A statement without a capture still needs one pass, so a lone 0 drives the loop while bound
    // stays empty.
    const std::vector<long long> values = captures == 0 ? std::vector<long long>{0} : sids;
    for (long long value : values) {
      const std::vector<long long> bound = captures == 0 ? std::vector<long long>{} : std::vector<long long>{value};
      const std::string text = Filled(statement.oracle_text, bound);
      const Rows expected = lab.Native(statement.sqlite_text, bound);
      // Without this check, two results with no columns and no rows could agree unnoticed.
      EXPECT_FALSE(expected.names.empty()) << statement.sqlite_text;
      EXPECT_EQ(lab.Query(text), expected) << text;
    }
  }
}

TEST(DialectAgreementTest, KillsChangeTheLabAsTheMappedStatementsDo) {
  for (const MappedStatement& statement : MappedStatements()) {
    if (statement.sqlite_text.rfind("INSERT", 0) != 0) continue;
    // A user session, one of the deadlock, a background one and one that
    // does not exist.
    for (const std::vector<long long>& target :
         {std::vector<long long>{57, 3318}, {94, 2277}, {3, 33127}, {57, 1}}) {
      // New labs for each target keep one kill from changing the start state of the next.
      OracleLab translated, mapped;
      Rows ignored, expected_rows;
      std::string error, expected_error;
      const bool ran = translated.Run(Filled(statement.oracle_text, target), &ignored, &error);
      sqlite3_stmt* stmt = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(mapped.db(), statement.sqlite_text.c_str(), -1, &stmt, nullptr), SQLITE_OK);
      sqlite3_bind_int64(stmt, 1, target[0]);
      sqlite3_bind_int64(stmt, 2, target[1]);
      const bool mapped_ran = ReadRows(stmt, &expected_rows, &expected_error);
      sqlite3_finalize(stmt);
      // A refused kill is a valid outcome too: both sides must then fail, with the same message
      // and the same tables.
      EXPECT_EQ(ran, mapped_ran) << statement.oracle_text << " " << target[0];
      EXPECT_EQ(error, expected_error);
      EXPECT_EQ(State(translated), State(mapped)) << statement.oracle_text << " " << target[0];
    }
  }
}

}  // namespace
}  // namespace agenthost
