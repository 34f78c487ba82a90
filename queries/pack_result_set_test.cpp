/*
 * Checks the copying by comparing the writer's recorded calls, in order, with a written-out list,
 * and by looking at where the reader was left. TableReader serves a small in-memory table, and
 * MemoryWriter records what it receives as strings such as AddString(12). One parameterized test
 * covers the tables, and separate tests cover read order, the starting row and null arguments.
 */
#include "queries/pack_result_set.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "testing/gbk.h"
#include "testing/memory_writer.h"
#include "testing/table_reader.h"

namespace dovin {
namespace {

using testing::Gbk;
using Calls = std::vector<std::string>;

struct PackCase {
  const char* name;
  testing::Table table;
  Calls calls;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures; without
// it the parameter would be dumped as raw bytes.
void PrintTo(const PackCase& c, std::ostream* out) { *out << c.name; }

class PackResultSetTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackResultSetTest, CopiesDeclarationsAndRows) {
  const PackCase& c = GetParam();
  testing::TableReader reader(c.table);
  testing::MemoryWriter writer;

  EXPECT_EQ(PackResultSet(&reader, &writer), 0);

  EXPECT_EQ(writer.calls(), c.calls);
  // The packer has to consume the reader to its end but leave giving it back to the caller.
  EXPECT_TRUE(reader.IsEof());
  EXPECT_EQ(reader.given_back(), 0);
}

testing::Table Make(std::vector<testing::Column> columns,
                    std::vector<std::vector<testing::Cell>> rows) {
  testing::Table table;
  table.columns = std::move(columns);
  table.rows = std::move(rows);
  return table;
}

// The expected AddRaw string with three bytes is built with an explicit length of 13, because a
// plain literal would end at the embedded zero byte. An empty and an absent raw value both come
// out as AddRaw(0:), whereas an absent text value is recorded as AddString(null).
// RowsWithoutFields steps past three rows and writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Readers, PackResultSetTest,
    ::testing::Values(
        PackCase{"FieldsWithoutRows",
                 Make({{"SID", 'I', 22, 0}, {"name", 'S', 40, 2}, {"Blob", 'R', 8, 1}}, {}),
                 {"AddField(SID,I,22,0)", "AddField(name,S,40,2)", "AddField(Blob,R,8,1)"}},
        PackCase{"IntegerColumnGoesAsText",
                 Make({{"SID", 'I', 22, 0}, {"STATUS", 'S', 8, 0}},
                      {{"12", "ACTIVE"}, {"-7", "KILLED"}}),
                 {"AddField(SID,I,22,0)", "AddField(STATUS,S,8,0)", "AddString(12)",
                  "AddString(ACTIVE)", "AddString(-7)", "AddString(KILLED)"}},
        PackCase{"RawBytesGoWithTheirLength",
                 Make({{"ID", 'S', 4, 0}, {"DATA", 'R', 16, 0}},
                      {{"a", std::string("x\0y", 3)}, {"b", std::string()}, {"c", std::nullopt}}),
                 {"AddField(ID,S,4,0)", "AddField(DATA,R,16,0)", "AddString(a)",
                  std::string("AddRaw(3:x\0y)", 13), "AddString(b)", "AddRaw(0:)", "AddString(c)",
                  "AddRaw(0:)"}},
        PackCase{"NullValueIsHandedOn",
                 Make({{"EVENT", 'S', 64, 0}}, {{std::nullopt}}),
                 {"AddField(EVENT,S,64,0)", "AddString(null)"}},
        PackCase{"GbkTextIsCopiedAsItIs",
                 Make({{"NAME", 'S', 64, 0}}, {{Gbk(u8"张三")}}),
                 {"AddField(NAME,S,64,0)", "AddString(" + Gbk(u8"张三") + ")"}},
        PackCase{"RowsWithoutFields", Make({}, {{}, {}, {}}), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The table has no rows, so the packer stops after the declarations and no reads of cells follow
// them.
TEST(PackResultSet, ReadsEachDeclarationInTheOrderOfItsArguments) {
  testing::TableReader reader(Make({{"SID", 'I', 22, 0}, {"NAME", 'S', 40, 2}}, {}));
  std::vector<std::string> reads;
  reader.TraceReadsTo(&reads);
  testing::MemoryWriter writer;

  PackResultSet(&reader, &writer);

  const std::vector<std::string> expected = {"ColumnName(0)", "ColumnType(0)", "ColumnWidth(0)",
                                             "ColumnScale(0)", "ColumnName(1)", "ColumnType(1)",
                                             "ColumnWidth(1)", "ColumnScale(1)"};
  EXPECT_EQ(reads, expected);
}

// One Next before packing makes the second row current, so the value 1 must be missing from the
// calls: the packer does not rewind.
TEST(PackResultSet, StartsAtTheReadersCurrentRow) {
  testing::TableReader reader(Make({{"N", 'I', 4, 0}}, {{"1"}, {"2"}, {"3"}}));
  reader.Next();
  testing::MemoryWriter writer;

  PackResultSet(&reader, &writer);

  const Calls expected = {"AddField(N,I,4,0)", "AddString(2)", "AddString(3)"};
  EXPECT_EQ(writer.calls(), expected);
}

TEST(PackResultSet, WithoutReaderPacksTheEmptyReaderReply) {
  testing::MemoryWriter writer;
  // A field already in the writer shows that this reply is appended without clearing what came
  // before.
  writer.AddField("earlier", 'S', 1, 0);

  EXPECT_EQ(PackResultSet(nullptr, &writer), 0);

  const Calls expected = {"AddField(earlier,S,1,0)",
                          "AddField(error_pathinfo,S,255,4)",
                          "AddField(error_no,S,255,4)",
                          "AddField(error_info,S,255,4)",
                          "AddString(->PackResultSet())",
                          "AddInteger(115)",
                          "AddString(" + Gbk(u8"打包结果集为空") + ")"};
  EXPECT_EQ(writer.calls(), expected);
}

// The reader still stands on its first row afterwards, which shows that nothing was consumed.
TEST(PackResultSet, WithoutWriterLeavesTheReaderAlone) {
  testing::TableReader reader(Make({{"N", 'I', 4, 0}}, {{"1"}}));
  EXPECT_EQ(PackResultSet(&reader, nullptr), 0);
  EXPECT_FALSE(reader.IsEof());
  EXPECT_STREQ(reader.StringAt(0), "1");

  EXPECT_EQ(PackResultSet(nullptr, nullptr), 0);
}

}  // namespace
}  // namespace dovin
