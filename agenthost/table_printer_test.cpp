/*
 * Compares the whole output for two data sets with the expected text, covering each kind of value
 * and a row that is short of values.
 */
#include "agenthost/table_printer.h"

#include <gtest/gtest.h>

namespace agenthost {
namespace {

TEST(TablePrinterTest, AlignsColumnsByTheirWidthOnATerminal) {
  RecordSet records;
  records.datasets.resize(2);
  Dataset& first = records.datasets[0];
  first.fields = {{"error_no", 'I', 255, 4}, {"error_info", 'S', 255, 4}, {"assert", 'S', 255, 4}};
  // Six values over three fields make two rows, filled row by row. The Chinese text takes 8
  // columns under the 10 of error_info, so two blanks pad it; the byte 0xff becomes the four
  // characters \xFF.
  first.values = {Value::Integer(0),    Value::Text("\xd6\xb4\xd0\xd0\xd5\xfd\xb3\xa3"),
                  Value::NoText(),      Value::Integer(-115),
                  Value::Text("a\xff"), Value::Raw("\x01\xab")};
  records.datasets[1].name = "PHYSICAL_READ";
  records.datasets[1].return_code = 3;
  records.datasets[1].fields = {{"sql_text", 'S', 1000, 4}, {"disk_reads", 'I', 255, 4}};
  // One value for two fields still counts as a row, with its second cell empty.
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

}  // namespace
}  // namespace agenthost
