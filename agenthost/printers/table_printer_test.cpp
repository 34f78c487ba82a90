/*
 * Compares whole printed outputs, so that a change in padding, separators or trimmed blanks shows
 * up. The cases cover wide characters, numbers given as text, both layouts and the choice between
 * them by terminal width.
 */
#include "agenthost/printers/table_printer.h"

#include <gtest/gtest.h>

namespace agenthost {
namespace {

TEST(TablePrinterTest, AlignsColumnsByTheirWidthOnATerminal) {
  RecordSet records;
  records.datasets.resize(2);
  Dataset& first = records.datasets[0];
  first.fields = {{"error_no", 'I', 255, 4}, {"error_info", 'S', 255, 4}, {"assert", 'S', 255, 4}};
  // The first text is four Chinese characters: twelve bytes in UTF-8 but eight columns, so two
  // blanks fill it up to the ten columns of error_info.
  first.values = {Value::Integer(0),    Value::Text("\xd6\xb4\xd0\xd0\xd5\xfd\xb3\xa3"),
                  Value::NoText(),      Value::Integer(-115),
                  Value::Text("a\xff"), Value::Raw("\x01\xab")};
  records.datasets[1].name = "PHYSICAL_READ";
  records.datasets[1].return_code = 3;
  records.datasets[1].fields = {{"sql_text", 'S', 1000, 4}, {"disk_reads", 'I', 255, 4}};
  // One value for two fields still counts as a row. The missing disk_reads prints as blanks, which
  // are trimmed, so the line ends at the separator.
  records.datasets[1].values = {Value::Text("select 1")};

  EXPECT_EQ(FormatRecordSet(records),
            u8"data set 1 \"\", return code 0, 2 rows\n"
            u8"error_no | error_info | assert\n"
            u8"---------+------------+--------\n"
            u8"       0 | 执行正常   | (null)\n"
            u8"    -115 | a\\xFF      | x'01ab'\n"
            u8"\n"
            u8"data set 2 \"PHYSICAL_READ\", return code 3, 1 row\n"
            u8"sql_text | disk_reads\n"
            u8"---------+-----------\n"
            u8"select 1 |\n");
}

TEST(TablePrinterTest, NumbersAddedAsTextsAreRightAlignedToo) {
  Dataset dataset;
  dataset.fields = {{"value", 'S', 255, 4}};
  // The first four are numbers and move right in the five-column field; the rest stay left. An
  // exponent, a trailing letter, a lone sign or a second point disqualifies a text, and the empty
  // one leaves a bare line after trimming.
  for (const char* text : {"12", "-3.5", ".25", "+7", "1e5", "12a", "", "-", "1.2.3"}) {
    dataset.values.push_back(Value::Text(text));
  }
  EXPECT_EQ(FormatDataset(dataset, "numbers"),
            "numbers\n"
            "value\n"
            "-----\n"
            "   12\n"
            " -3.5\n"
            "  .25\n"
            "   +7\n"
            "1e5\n"
            "12a\n"
            "\n"
            "-\n"
            "1.2.3\n");
}

// The sid is a text in one row and an integer in the other, and both must align alike. As a table
// the widths are 3, 8 and 14 plus two separators of 3, so 31; as records the longest line is 8 + 3
// + 14 = 25.
Dataset Sessions() {
  Dataset dataset;
  dataset.fields = {{"sid", 'I', 255, 4}, {"username", 'S', 255, 4}, {"program", 'S', 255, 4}};
  dataset.values = {Value::Text("41"), Value::Text("APP_PAY"), Value::Text("PaymentService"),
                    Value::Integer(7), Value::NoText(),        Value::Text("\xd6\xd0")};
  return dataset;
}

TEST(TablePrinterTest, ExpandedRowsAreOneNameAndValueLinePerField) {
  // The tag "-[ row 1 ]" has 10 characters, so 15 dashes fill the rule line up to 25.
  EXPECT_EQ(FormatDataset(Sessions(), "sessions", {RowLayout::kExpanded, 0}),
            u8"sessions\n"
            u8"-[ row 1 ]---------------\n"
            u8"sid      | 41\n"
            u8"username | APP_PAY\n"
            u8"program  | PaymentService\n"
            u8"-[ row 2 ]---------------\n"
            u8"sid      | 7\n"
            u8"username | (null)\n"
            u8"program  | 中\n");
  // With the values gone the fields remain, and their names are listed in place of rows.
  Dataset none = Sessions();
  none.values.clear();
  EXPECT_EQ(FormatDataset(none, "sessions", {RowLayout::kExpanded, 0}),
            "sessions\n(no rows; fields: sid username program)\n");
}

TEST(TablePrinterTest, ATableWiderThanTheTerminalIsExpanded) {
  // The table is 31 columns wide.
  const struct {
    // The widths sit on both sides of the limit: 30 is too narrow, 31 just fits and 0 is unknown.
    // The fixed layouts must ignore the width.
    RowLayout layout;
    size_t columns;
    bool expanded;
  } cases[] = {
      {RowLayout::kFitTerminal, 30, true}, {RowLayout::kFitTerminal, 31, false},
      {RowLayout::kFitTerminal, 0, false}, {RowLayout::kTable, 10, false},
      {RowLayout::kExpanded, 200, true},
  };
  for (const auto& c : cases) {
    const std::string out = FormatDataset(Sessions(), "s", {c.layout, c.columns});
    EXPECT_EQ(out.find("-[ row 1 ]") != std::string::npos, c.expanded) << c.columns << "\n" << out;
  }
  EXPECT_EQ(FormatDataset(Sessions(), "s", {RowLayout::kFitTerminal, 31}),
            "s\n"
            "sid | username | program\n"
            "----+----------+---------------\n"
            " 41 | APP_PAY  | PaymentService\n"
            "  7 | (null)   | \xe4\xb8\xad\n");
  // A record list's rule line stops at the terminal's edge.
  EXPECT_NE(
      FormatDataset(Sessions(), "s", {RowLayout::kFitTerminal, 20}).find("-[ row 1 ]----------\n"),
      std::string::npos);
}

}  // namespace
}  // namespace agenthost
