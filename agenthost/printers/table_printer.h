#ifndef AGENTHOST_PRINTERS_TABLE_PRINTER_H_
#define AGENTHOST_PRINTERS_TABLE_PRINTER_H_

#include <cstddef>
#include <string>

#include "agenthost/records/record_set.h"

namespace agenthost {

// How rows are laid out: an aligned table, a record list of one
// "name | value" line per field, or a table unless it is wider than the
// terminal.
enum class RowLayout { kTable, kExpanded, kFitTerminal };

struct TableStyle {
  RowLayout layout = RowLayout::kTable;
  // With kFitTerminal: the terminal's width; 0 when unknown, which keeps tables.
  size_t terminal_columns = 0;
};

// One data set's rows under heading (a line of its own) in UTF-8: numbers
// right-aligned in a table, whether added as integers or as texts, texts
// converted from GBK, a value added as no text shown as (null), raw bytes
// as x'hex'.
std::string FormatDataset(const Dataset& dataset, const std::string& heading,
                          const TableStyle& style = {});

// 'data set N "name", return code R, K rows' for the data set numbered number.
std::string DatasetHeading(const Dataset& dataset, size_t number);

// Every data set under its heading, a blank line between them.
std::string FormatRecordSet(const RecordSet& records, const TableStyle& style = {});

}  // namespace agenthost

#endif  // AGENTHOST_PRINTERS_TABLE_PRINTER_H_
