/*
 * Checks ReadDeadlockRings against replies built in memory, so no plug-in or database is needed.
 * One test follows good rows into rings and members, one covers a reply without rows and a value
 * without text, and one feeds in spoiled replies and compares the whole error text. The spoiled
 * replies are copies of one good two-row report with a single thing changed, so a refusal can be
 * traced to that change.
 */
#include "agenthost/picture/deadlock_rings.h"

#include <gtest/gtest.h>

#include "agenthost/picture/deadlock_report_fixture.h"

namespace agenthost {
namespace {

// Reduces a ring to its sids in member order, so that one comparison checks both who is in the
// ring and who waits for whom.
std::vector<int32_t> Sids(const DeadlockRing& ring) {
  std::vector<int32_t> sids;
  for (const RingMember& member : ring.members) sids.push_back(member.sid);
  return sids;
}

TEST(DeadlockRingsTest, ReadsEachCycleInRowOrder) {
  // Session 41 is in both cycles, as the cycle search reports it.
  const RecordSet reply = DeadlockReport({
      {1, 41, 2905, "APP_ORDER", "order-service", "update orders set state = 2"},
      {1, 57, 3318, "APP_ORDER", "order-service", "update order_items set qty = 1"},
      {1, 63, 1142, "APP_PAY", Gbk(u8"支付对账"), "update payments set done = 1"},
      {2, 63, 1142, "APP_PAY", Gbk(u8"支付对账"), "update payments set done = 1"},
      {2, 41, 2905, "APP_ORDER", "order-service", "update orders set state = 2"},
  });
  std::vector<DeadlockRing> rings;
  std::string error;
  // A failure must stop the test here, because the lines below index into rings and would read
  // past the end of an empty vector.
  ASSERT_TRUE(ReadDeadlockRings(reply, &rings, &error)) << error;
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0].id, 1);
  EXPECT_EQ(Sids(rings[0]), (std::vector<int32_t>{41, 57, 63}));
  EXPECT_EQ(rings[1].id, 2);
  EXPECT_EQ(Sids(rings[1]), (std::vector<int32_t>{63, 41}));
  // The third member is taken because its program is not ASCII: a reader that converted texts to
  // UTF-8 would pass on the other members.
  const RingMember& member = rings[0].members[2];
  EXPECT_EQ(member.serial, 1142);
  EXPECT_EQ(member.username, "APP_PAY");
  EXPECT_EQ(member.program, Gbk(u8"支付对账")) << "texts stay GBK";
  EXPECT_EQ(member.sql_text, "update payments set done = 1");
}

TEST(DeadlockRingsTest, NoRowsIsNoRingAndNoTextIsShownAsNull) {
  // Starts with one ring in the vector, so that finding it empty proves that a successful read
  // replaces the old contents.
  std::vector<DeadlockRing> rings(1);
  std::string error;
  ASSERT_TRUE(ReadDeadlockRings(DeadlockReport({}), &rings, &error)) << error;
  EXPECT_TRUE(rings.empty());

  RecordSet reply = DeadlockReport({{1, 3, 9, "SCOTT", "sqlplus", "select 1 from dual"}});
  // Values lie row after row in one flat vector, so index 6 is the seventh field of the first row.
  reply.datasets[0].values[6] = Value::NoText();  // program
  ASSERT_TRUE(ReadDeadlockRings(reply, &rings, &error)) << error;
  EXPECT_EQ(rings.at(0).members.at(0).program, "(null)");
}

TEST(DeadlockRingsTest, RefusesWhatIsNoDeadlockReport) {
  // Both rows belong to cycle 1 and are valid, which makes this the base for the copies below.
  const RecordSet two_rows = DeadlockReport({{1, 3, 9, "A", "p", "s"}, {1, 7, 8, "B", "p", "s"}});
  RecordSet two_sets = two_rows;
  two_sets.datasets.push_back(two_rows.datasets[0]);
  RecordSet no_statement = two_rows;
  // Renaming keeps the row at 11 values, so the refusal comes from looking the field up by name
  // and not from a count.
  no_statement.datasets[0].fields[7].name = "statement";
  RecordSet short_row = two_rows;
  // Leaves 21 values: 11 for row 1 and 10 for row 2, which is why the error names row 2.
  short_row.datasets[0].values.pop_back();
  RecordSet text_sid = two_rows;
  // Row 2 starts at index 11 and sid is the second field, hence 11 + 1. The text is a plain number
  // and is still refused.
  text_sid.datasets[0].values[11 + 1] = Value::Text("7");
  RecordSet integer_user = two_rows;
  integer_user.datasets[0].values[4] = Value::Integer(0);
  // The cycle numbers run 1, 2, 1. Rows of one cycle must stand together, so row 3 is refused and
  // not added to the first ring.
  const RecordSet split_cycle = DeadlockReport(
      {{1, 3, 9, "A", "p", "s"}, {2, 5, 9, "A", "p", "s"}, {1, 7, 8, "B", "p", "s"}});

  const struct {
    const char* what;
    RecordSet reply;
    std::string error;
  } cases[] = {
      {"the general error reply", ConnectionErrorReply(),
       u8"the reply is an error reply, no deadlock report: error_no -1, error_info "
       u8"\"系统忙(数据库连接[agentsvr]无法获取)\""},
      {"no data set", RecordSet{}, "the reply holds 0 data sets; a deadlock report holds one"},
      {"two data sets", two_sets, "the reply holds 2 data sets; a deadlock report holds one"},
      {"a field missing", no_statement,
       "the reply is no deadlock report: it has no field \"sql_text\""},
      {"a short row", short_row, "row 2 is short: it holds 10 of the 11 values"},
      {"a text for sid", text_sid, "row 2: field \"sid\" holds no integer"},
      {"an integer for username", integer_user, "row 1: field \"username\" holds no text"},
      {"a cycle split by another", split_cycle,
       "row 3: field \"Id\" goes back to cycle 1 after another cycle began"},
  };
  for (const auto& c : cases) {
    // The one ring planted here must still be there after the refusal.
    std::vector<DeadlockRing> rings(1);
    std::string error;
    EXPECT_FALSE(ReadDeadlockRings(c.reply, &rings, &error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(rings.size(), 1u) << c.what << ": the rings were changed";
  }
}

}  // namespace
}  // namespace agenthost
