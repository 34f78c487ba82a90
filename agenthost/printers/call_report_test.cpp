/*
 * Checks the text of whole replies and of one-line failure summaries, using replies built by hand
 * in the layouts that the code tells apart by field names and row count. Where the table is the
 * point, the complete output is compared; elsewhere the tests look just for the heading or a
 * single line. Chinese texts are written in UTF-8 and turned into GBK first, as a reply would hold
 * them, so the conversion back is tested too.
 */
#include "agenthost/printers/call_report.h"

#include <gtest/gtest.h>

#include "agenthost/text/gbk_text.h"

namespace agenthost {
namespace {

// A text that GBK cannot hold fails the calling test here, and not later as a puzzling difference
// in output.
std::string Gbk(const std::string& utf8) {
  std::string gbk;
  EXPECT_TRUE(Utf8ToGbk(utf8, &gbk)) << utf8;
  return gbk;
}

// Builds one row with the exact field names and order of the general layout; another field or row
// would make it plain data. The info is given in UTF-8, and "assert" has no text, which the table
// shows as (null).
RecordSet GeneralErrorReply(const std::string& info) {
  RecordSet reply;
  reply.datasets.resize(1);
  reply.datasets[0].fields = {
      {"error_no", 'I', 255, 4}, {"error_info", 'S', 255, 4}, {"assert", 'S', 255, 4}};
  reply.datasets[0].values = {Value::Integer(-1), Value::Text(Gbk(info)), Value::NoText()};
  return reply;
}

TEST(CallReportTest, AnErrorReplyIsHeadedAsTheFailureAndGlossed) {
  const RecordSet busy = GeneralErrorReply(u8"系统忙(数据库连接[nosuch]无法获取)");
  // Chinese characters take two columns each: 12 of them and 10 ASCII characters make the middle
  // column 34 wide. A width counted in bytes or characters would put the last column out of line.
  EXPECT_EQ(FormatCallReply(1002, -1, busy, {}),
            u8"general error reply: the call failed with result -1\n"
            u8"error_no | error_info                         | assert\n"
            u8"---------+------------------------------------+-------\n"
            u8"      -1 | 系统忙(数据库连接[nosuch]无法获取) | (null)\n"
            u8"in English: system busy (database connection [nosuch] cannot be obtained)\n");
  // 1018 returns 0 after this reply: the heading does not call it a success.
  EXPECT_EQ(FormatCallReply(1018, 0, busy, {})
                .rfind("general error reply, although the function returned 0\n", 0),
            0u);

  RecordSet forwarded;
  forwarded.datasets.resize(1);
  forwarded.datasets[0].fields = {
      {"error_pathinfo", 'S', 500, 4}, {"error_no", 'S', 255, 4}, {"error_info", 'S', 500, 4}};
  forwarded.datasets[0].values = {
      Value::Text("  -> SubServiceCall(508099)"), Value::Integer(114),
      Value::Text(Gbk(u8"子服务调用失败[功能号[508099] 节点编号[0] 子系统编号[0]]"))};
  const std::string shown = FormatCallReply(1019, 114, forwarded, {RowLayout::kExpanded, 0});
  // Searching backwards from position 0 can match at the very start alone, so a result of 0 means
  // that the output begins with this text.
  EXPECT_EQ(shown.rfind("error reply with execution path: the call failed with result 114\n"
                        "-[ row 1 ]",
                        0),
            0u)
      << shown;
  // The line break in front proves that the gloss starts a line of its own below the expanded
  // rows.
  EXPECT_NE(shown.find("\nin English: the sub-service call failed [function number [508099] "
                       "node number [0] subsystem number [0]]\n"),
            std::string::npos)
      << shown;
}

TEST(CallReportTest, DataIsHeadedAsDataAndAnEmptyDeadlockReportSaysSo) {
  // This data set has fields but no rows, which is what the no-deadlock sentence depends on. It is
  // used for two functions and then filled.
  RecordSet report;
  report.datasets.resize(1);
  report.datasets[0].fields = {{"Id", 'I', 255, 4}, {"sid", 'I', 255, 4}};
  const std::string kNoDeadlock = "no deadlock: no session waits in a cycle\n";
  EXPECT_EQ(FormatCallReply(1016, 0, report, {}),
            "data set 1 \"\", return code 0, 0 rows\nId | sid\n---+----\n" + kNoDeadlock);
  // The same empty data set from another function gets no such sentence, because no rows mean
  // something else there.
  EXPECT_EQ(FormatCallReply(1011, 0, report, {}).find(kNoDeadlock), std::string::npos);
  // Two values under two fields make one row, so the sentence must go. The numbers are given as
  // texts and still stand right-aligned under fields of type 'I'.
  report.datasets[0].values = {Value::Text("1"), Value::Text("41")};
  EXPECT_EQ(FormatCallReply(1016, 0, report, {}),
            "data set 1 \"\", return code 0, 1 row\nId | sid\n---+----\n 1 |  41\n");
  // A waiters query that failed is no report of no deadlock.
  EXPECT_EQ(FormatCallReply(1016, -1, GeneralErrorReply("x"), {}).find(kNoDeadlock),
            std::string::npos);

  // A session function's success carries a fixed text, glossed below its table.
  RecordSet done;
  done.datasets.resize(1);
  // Without "assert" these two fields match neither error layout, so the heading stays that of
  // plain data while the text is still glossed.
  done.datasets[0].fields = {{"error_no", 'I', 255, 4}, {"error_info", 'S', 255, 4}};
  done.datasets[0].values = {Value::Integer(0), Value::Text(Gbk(u8"执行正常"))};
  EXPECT_EQ(FormatCallReply(1017, 0, done, {}),
            u8"data set 1 \"\", return code 0, 1 row\n"
            u8"error_no | error_info\n"
            u8"---------+-----------\n"
            u8"       0 | 执行正常\n"
            u8"in English: executed normally\n");
}

TEST(CallReportTest, AFailureIsSummedUpInOneLine) {
  // The summary keeps the Chinese text and adds the English after it; the database's own message
  // appears unchanged in both.
  EXPECT_EQ(FailureSummary("mf_KillSession (1017)", 30,
                           GeneralErrorReply(u8"执行SQL语句失败[ORA-00030: User session ID does "
                                             u8"not exist.]")),
            u8"mf_KillSession (1017) returned 30: 执行SQL语句失败[ORA-00030: User session ID "
            u8"does not exist.] (in English: executing the SQL statement failed [ORA-00030: User "
            u8"session ID does not exist.])");
  // The system's text before the plug-in's ends in a line break, shown escaped.
  EXPECT_EQ(FailureSummary("f (1)", -1, GeneralErrorReply("Permission denied\nx")),
            "f (1) returned -1: Permission denied\\x0Ax");
  RecordSet rows;
  rows.datasets.resize(1);
  // A single row that is no error reply has nothing to quote, so the line ends after the result.
  rows.datasets[0].fields = {{"n", 'I', 255, 4}};
  rows.datasets[0].values = {Value::Integer(1)};
  EXPECT_EQ(FailureSummary("mf_CustomSqlExec (1019)", 5, rows),
            "mf_CustomSqlExec (1019) returned 5");
}

}  // namespace
}  // namespace agenthost
