/*
 * Checks how a query's rows reach a caller through dovin::RecordReader: column types and widths,
 * the walk from row to row, lookup by name, and what a read gives when there is no value. Open
 * runs a statement on one connection kept for the test, and TearDown gives the result, the
 * connection and the lab back in that order. The first test reads through QueryLab instead, which
 * copies the whole result into a Table.
 */
#include "agenthost/lab/lab_result_set.h"

#include <gtest/gtest.h>

#include <climits>

#include "agenthost/lab/lab_test_support.h"

namespace agenthost {
namespace {

class LabResultSetTest : public LabTest {
 protected:
  void TearDown() override {
    // The result goes before the connection that made it, and both before LabTest::TearDown resets
    // the lab and removes its directory.
    if (result_ != nullptr) result_->Destroy();
    connection_.reset();
    LabTest::TearDown();
  }

  dovin::RecordReader* Open(const std::string& sql) {
    if (connection_ == nullptr) connection_ = Connect();
    // Call Open once per test: result_ holds a single result, and a second call would lose the
    // first before TearDown could destroy it.
    result_ = connection_->OpenQuery(sql.c_str());
    EXPECT_NE(result_, nullptr) << connection_->LastErrorText();
    return result_;
  }

  Connection connection_;
  dovin::RecordReader* result_ = nullptr;
};

TEST_F(LabResultSetTest, TypesAndWidthsFollowTheValues) {
  const Table table = QueryLab(
      "SELECT 7 AS small, 3000000000 AS big, 2.5 AS real, 'abc' AS text, NULL AS absent, "
      "x'00ff10' AS raw, 1 AS mixed "
      "UNION ALL SELECT -12, 1, 100.0, 'de', NULL, x'', NULL");
  // Integers give 'I' only while they fit an int: 3000000000 is above INT_MAX, and the NULL in
  // mixed makes that column 'S' too.
  EXPECT_EQ(table.types, (std::vector<char>{'I', 'S', 'S', 'S', 'S', 'R', 'S'}));
  // A width is the longest value as text, or in bytes for raw: "-12" gives 3, and a column of
  // NULLs still gets 1.
  EXPECT_EQ(table.widths, (std::vector<int>{3, 10, 3, 3, 1, 3, 1}));
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.rows[0], (std::vector<std::string>{"7", "3000000000", "2.5", "abc", "",
                                                     std::string("\x00\xff\x10", 3), "1"}));
  EXPECT_EQ(table.rows[1], (std::vector<std::string>{"-12", "1", "100", "de", "", "", ""}));
}

TEST_F(LabResultSetTest, AResultWithoutRowsIsAtItsEndAtOnce) {
  dovin::RecordReader* result =
      Open("SELECT sid, username, sid + 1 AS next FROM v$session WHERE sid < 0");
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->IsEof());
  EXPECT_TRUE(result->IsEmpty());
  ASSERT_EQ(result->ColumnCount(), 3);
  // Without values the declared types decide.
  EXPECT_EQ(result->ColumnType(0), 'I');
  EXPECT_EQ(result->ColumnType(1), 'S');
  // sid + 1 is an expression, which has no declared type in SQLite, so it is read as text.
  EXPECT_EQ(result->ColumnType(2), 'S');
  EXPECT_EQ(result->GetInteger("sid"), 0);
  EXPECT_STREQ(result->GetString("username"), "");
  EXPECT_STREQ(result->StringAt(0), "");
}

TEST_F(LabResultSetTest, StandsOnItsFirstRowAndWalksToItsEnd) {
  dovin::RecordReader* result = Open("SELECT sid FROM v$session WHERE sid IN (12, 21) ORDER BY sid");
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->IsEmpty());
  EXPECT_FALSE(result->IsEof());
  EXPECT_EQ(result->GetInteger("SID"), 12);
  result->Next();
  EXPECT_STREQ(result->StringAt(0), "21");
  result->Next();
  EXPECT_TRUE(result->IsEof());
  // A step past the end must leave the result at its end.
  result->Next();
  EXPECT_TRUE(result->IsEof());
  EXPECT_EQ(result->GetInteger("sid"), 0);
}

TEST_F(LabResultSetTest, FindsNamesWithoutRegardToTheCaseOfLetters) {
  // 丄 is GBK 81 41: its second byte is 'A' and must not match 'a'.
  dovin::RecordReader* result = Open("SELECT 5 AS \"Serial#\", 6 AS \"\x81\x41\"");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetInteger("SERIAL#"), 5);
  EXPECT_EQ(result->GetInteger("serial#"), 5);
  EXPECT_EQ(result->GetInteger("\x81\x41"), 6);
  EXPECT_EQ(result->GetInteger("\x81\x61"), 0);
  EXPECT_EQ(result->GetInteger("missing"), 0);
  EXPECT_STREQ(result->GetString("missing"), "");
  EXPECT_STREQ(result->GetString(nullptr), "");
}

TEST_F(LabResultSetTest, GetIntegerReadsNumbersOfEveryKind) {
  dovin::RecordReader* result = Open(
      "SELECT '  42 MB' AS text, 7.9 AS real, -7.9 AS negative, 99999999999 AS big, "
      "-99999999999 AS small, 'none' AS word, '-99999999999' AS long_text");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetInteger("text"), 42);
  EXPECT_EQ(result->GetInteger("real"), 7);
  // Cut toward zero; rounding down would give -8.
  EXPECT_EQ(result->GetInteger("negative"), -7);
  // Beyond the range of int the nearest limit is given, not a wrapped value.
  EXPECT_EQ(result->GetInteger("big"), INT_MAX);
  EXPECT_EQ(result->GetInteger("small"), INT_MIN);
  EXPECT_EQ(result->GetInteger("word"), 0);
  EXPECT_EQ(result->GetInteger("long_text"), INT_MIN);
}

TEST_F(LabResultSetTest, IndexesOutsideTheColumnsGiveNothing) {
  dovin::RecordReader* result = Open("SELECT 1 AS one");
  ASSERT_NE(result, nullptr);
  EXPECT_STREQ(result->ColumnName(1), "");
  EXPECT_EQ(result->ColumnType(-1), '\0');
  EXPECT_EQ(result->ColumnWidth(1), 0);
  EXPECT_STREQ(result->StringAt(1), "");
  // Starts at 5 so that the 0 written by RawAt shows.
  int length = 5;
  EXPECT_EQ(result->RawAt(1, &length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(result->PacketBuffer(), nullptr);
  EXPECT_EQ(result->PacketLength(), 0);
}

}  // namespace
}  // namespace agenthost
