// The monitoring functions of the real plug-in on the lab instance.
#include <gtest/gtest.h>

#include "agenthost/calls/integration_fixture.h"
#include "agenthost/text/gbk_text.h"

namespace agenthost {
namespace {

using Names = std::vector<std::string>;

// One catalogue function in one variant, with the exact column names and order that its data set
// must have. Version 0 stands for each request that selects that variant.
struct CatalogCase {
  int function;
  int version;
  Names columns;
};

// Every catalogue function in both variants: the columns as Oracle names
// them, in order.
const CatalogCase kCatalog[] = {
    {1001,
     0,
     {"NAME", "CREATED", "LOG_MODE", "CONTROLFILE_TYPE", "OPEN_MODE", "PROTECTION_MODE",
      "PROTECTION_LEVEL", "DATABASE_ROLE", "SWITCHOVER_STATUS", "GUARD_STATUS"}},
    {1002,
     0,
     {"INSTANCE_NUMBER", "INSTANCE_NAME", "HOST_NAME", "VERSION", "STARTUP_TIME", "STATUS",
      "PARALLEL", "THREAD#", "ARCHIVER", "LOGINS", "SHUTDOWN_PENDING", "DATABASE_STATUS",
      "INSTANCE_ROLE", "ACTIVE_STATE", "BLOCKED"}},
    {1003, 0, {"CONNECT_NUM", "ACTIVE_USER"}},
    {1004,
     0,
     {"TABLESPACE_NAME", "TOTAL_SPACE", "USED_SPACE", "FREE_PCT", "FREE_SPACE", "ONLINE_STATUS",
      "COUNT", "CONTENTS", "EXTENT_MANAGEMENT", "SEGMENT_SPACE_MANAGEMENT"}},
    {1004,
     9,
     {"TABLESPACE_NAME", "ONLINE_STATUS", "PHYWRTS", "PHYRDS", "WRITETIM", "READTIM", "AVGIOTIM",
      "TOTAL_SPACE", "USED_SPACE", "FREE_SPACE", "USED_BLOCKS", "FREE_BLOCKS", "FREE_PCT"}},
    {1005,
     0,
     {"TABLESPACE_NAME", "FILE_NAME", "ONLINE_STATUS", "PHYWRTS", "PHYRDS", "WRITETIM", "READTIM",
      "AVGIOTIM"}},
    {1005,
     9,
     {"TABLESPACE_NAME", "FILE_NAME", "ONLINE_STATUS", "PHYWRTS", "PHYRDS", "WRITETIM", "READTIM",
      "AVGIOTIM"}},
    {1006, 0, {"BUFFER_HITS"}},
    {1007, 0, {"DDHITS"}},
    {1008, 0, {"LIBHITS"}},
    {1009, 0, {"NAME", "BYTES"}},
    {1010,
     0,
     {"TABLESPACE_NAME", "SEGMENT_NAME", "STATUS", "PCT_INCREASE", "MIN_EXTENTS", "MAX_EXTENTS",
      "INITIAL_EXTENT", "NEXT_EXTENT", "CUR_SIZE", "WRAPS", "SHRINKS", "EXTENTS", "HWMSIZE",
      "HITS_RATIO"}},
    {1011,
     0,
     {"SID", "STATUS", "MACHINE", "USERNAME", "OSUSER", "PROGRAM", "STATE", "EVENT", "SPID",
      "USED_MEMORY", "CPU_USED", "PHYSICAL_READS", "LOGICAL_READS", "LOGON_TIME"}},
    {1012, 0, {"LMODE", "SID", "ID1", "ID2", "REQUEST", "BLOCK", "TYPE", "CTIME"}},
    {1013, 0, {"TYPE", "COUNT"}},
    {1014,
     0,
     {"XIDUSN", "XIDSLOT", "XIDSQN", "OBJECT_ID", "SESSION_ID", "ORACLE_USERNAME", "OS_USER_NAME",
      "PROCESS", "LOCKED_MODE", "OBJECT_TYPE", "OBJECT_NAME", "WAIT_TIME", "EVENT", "SQLID",
      "LOCKTYPE"}},
    {1014,
     9,
     {"XIDUSN", "XIDSLOT", "XIDSQN", "OBJECT_ID", "SESSION_ID", "ORACLE_USERNAME", "OS_USER_NAME",
      "PROCESS", "LOCKED_MODE", "OBJECT_TYPE", "OBJECT_NAME", "WAIT_TIME", "EVENT", "LOCKTYPE"}},
    {1015, 0, {"CPURATIO"}},
    {1015, 9, {"A.VALUE/B.VALUE+C.VALUE"}},
};

// Adds nothing to IntegrationTest; it gives these tests a suite name of their own.
class CatalogIntegrationTest : public IntegrationTest {};

TEST_F(CatalogIntegrationTest, EveryCatalogueFunctionAnswersInBothVariants) {
  // Fifteen rows of variant 0 run with three versions each and four rows of variant 9 run once, 49
  // calls in all.
  for (const CatalogCase& c : kCatalog) {
    // Variant 0 is also what a request without "version", and release 10, select.
    for (int version : c.version == 0 ? std::vector<int>{0, 10, -1} : std::vector<int>{c.version}) {
      // Many calls share these checks, so a failure has to name the function and version it came
      // from.
      SCOPED_TRACE("function " + std::to_string(c.function) + " version " +
                   std::to_string(version));
      const CallOutcome outcome = Call(c.function, {Param("version", version)});
      EXPECT_EQ(outcome.result, 0);
      const Dataset& dataset = OnlyDataset(outcome);
      EXPECT_EQ(FieldNames(dataset), c.columns);
      // Needed beside the check below, which an empty data set would also pass.
      EXPECT_GT(dataset.RowCount(), 0u);
      // The values form one flat list, so two rows of ten columns must give 20 of them; a row cut
      // short would break the product.
      EXPECT_EQ(dataset.values.size(), dataset.RowCount() * c.columns.size()) << "whole rows";
    }
  }
}

// Pins results to the seed data of the lab instance, so a change of the seed means a change here.
// Values are compared in their text form, numbers and times included.
TEST_F(CatalogIntegrationTest, ValuesThatTheSeedFixes) {
  const Dataset instance = OnlyDataset(Call(1002));
  EXPECT_EQ(ValueOf(instance, 0, "INSTANCE_NAME"), "orcl");
  EXPECT_EQ(ValueOf(instance, 0, "HOST_NAME"), "dbhost01");
  EXPECT_EQ(ValueOf(instance, 0, "VERSION"), "19.0.0.0.0");
  EXPECT_EQ(ValueOf(instance, 0, "STARTUP_TIME"), "2026-11-28 06:12:41");

  const Dataset database = OnlyDataset(Call(1001));
  EXPECT_EQ(ValueOf(database, 0, "NAME"), "ORCL");
  EXPECT_EQ(ValueOf(database, 0, "LOG_MODE"), "ARCHIVELOG");

  const Dataset connections = OnlyDataset(Call(1003));
  EXPECT_EQ(ValueOf(connections, 0, "CONNECT_NUM"), "13");
  EXPECT_EQ(ValueOf(connections, 0, "ACTIVE_USER"), "9");

  // As text, the number of decimals counts too: 97.830 would fail.
  EXPECT_EQ(ValueOf(OnlyDataset(Call(1006)), 0, "BUFFER_HITS"), "97.83");

  const Dataset tablespaces = OnlyDataset(Call(1004));
  EXPECT_EQ(tablespaces.RowCount(), 9u) << "permanent, temporary and undo alike";

  const Dataset sessions = OnlyDataset(Call(1011));
  EXPECT_EQ(sessions.RowCount(), 19u);
  // Without this flag a missing session 33 would skip both comparisons and the test would still
  // pass.
  bool found = false;
  // The session is searched for by its SID, so the order of the rows does not matter.
  for (size_t row = 0; row < sessions.RowCount(); ++row) {
    if (ValueOf(sessions, row, "SID") != "33") continue;
    found = true;
    // Handed over in GBK and shown faithfully.
    EXPECT_EQ(ValueOf(sessions, row, "OSUSER"), u8"张伟");
    EXPECT_EQ(ValueOf(sessions, row, "MACHINE"), u8"WORKGROUP\\研发部-PC07");
  }
  EXPECT_TRUE(found);
}

// Function 1020 ranks statements by three measures and gives a data set for each, with the highest
// value first.
TEST_F(CatalogIntegrationTest, TopSqlFillsThreeNamedDataSetsOfAtMostTenRows) {
  const CallOutcome outcome = Call(1020);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.ledger.ObtainedCount("connection"), 3) << "one for each data set";
  // Fatal, because the loop below indexes all three data sets.
  ASSERT_EQ(outcome.reply.datasets.size(), 3u);
  // The two arrays go together by index: the data set PHYSICAL_READ, for example, is ranked by its
  // column DISK_READS.
  const char* names[] = {"SHARABLE_MEMORY", "PHYSICAL_READ", "LOGIC_READ"};
  const char* measures[] = {"SHARABLE_MEM", "DISK_READS", "BUFFER_GETS"};
  for (int i = 0; i < 3; ++i) {
    const Dataset& dataset = outcome.reply.datasets[i];
    EXPECT_EQ(dataset.name, names[i]);
    EXPECT_EQ(dataset.return_code, 0);
    EXPECT_EQ(FieldNames(dataset),
              (Names{"SQL_TEXT", measures[i], "EXECUTIONS", "MODULE", "SQL_ID"}));
    EXPECT_EQ(dataset.RowCount(), 10u) << "the seed has more than ten over each threshold";
    // Starts at the second row and compares each with the one before it. Equal neighbours pass, so
    // ties may come in either order.
    for (size_t row = 1; row < dataset.RowCount(); ++row) {
      // Compared as numbers, since as text "9" would rank above "10".
      EXPECT_GE(std::stod(ValueOf(dataset, row - 1, measures[i])),
                std::stod(ValueOf(dataset, row, measures[i])));
    }
  }
}

TEST_F(CatalogIntegrationTest, AnUnknownDataSourceGivesTheConnectionUnavailableReply) {
  // A plain catalogue function, the one with three data sets and the last one in the registry must
  // all fail in the same way.
  for (int function : {1002, 1020, 1999}) {
    const CallOutcome outcome = Call(function, {Param("data_source", "nowhere")});
    EXPECT_EQ(outcome.result, -1);
    const Dataset& reply = OnlyDataset(outcome);
    EXPECT_EQ(FieldNames(reply), (Names{"error_no", "error_info", "assert"}));
    EXPECT_EQ(reply.fields[0].type, 'I');
    EXPECT_EQ(ValueOf(reply, 0, "error_no"), "-1") << "no stale system error";
    EXPECT_EQ(ValueOf(reply, 0, "error_info"), u8"系统忙(数据库连接[nowhere]无法获取)");
    // The field is present but holds null, which is shown differently from an empty string.
    EXPECT_EQ(ValueOf(reply, 0, "assert"), "<null>");
  }
}

// Compares what function 1000 answers with the functions that the loaded plug-in lists. Adding or
// removing a function means changing the count of 22 here.
TEST_F(CatalogIntegrationTest, TheFunctionListIsTheRegistry) {
  // This check and the one on the row count are fatal, because the loop reads 22 entries from both
  // sides.
  ASSERT_EQ(ThePlugin().functions().size(), 22u);
  EXPECT_STREQ(ThePlugin().version(), "V8.0.6.7");
  const Dataset list = OnlyDataset(Call(1000));
  EXPECT_EQ(FieldNames(list), (Names{"function_id", "caption", "version"}));
  ASSERT_EQ(list.RowCount(), 22u);
  // Rows and entries are matched by position, so the list must also keep the order of the
  // registry.
  for (size_t row = 0; row < 22; ++row) {
    const AgentFunctionEntry& entry = ThePlugin().functions()[row];
    EXPECT_EQ(ValueOf(list, row, "function_id"), std::to_string(entry.info.function_id));
    EXPECT_EQ(ValueOf(list, row, "caption"), entry.info.caption);
  }
  // The loop would accept any ids on which both sides agree; this ties the last row, index 21, to
  // a fixed one.
  EXPECT_EQ(ValueOf(list, 21, "function_id"), "1999");
}

}  // namespace
}  // namespace agenthost
