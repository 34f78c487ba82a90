/*
 * Lays out record sets as text tables. Each data set is formatted in two passes: the first turns
 * field names and values into cells and widens each column to its widest cell, the second writes
 * the lines padded to those widths. A cell carries its terminal width beside its text, because the
 * byte count of a UTF-8 text is not the number of columns it takes.
 */
#include "agenthost/table_printer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "agenthost/gbk_text.h"

namespace agenthost {
namespace {

// columns is the width on a terminal, not text.size(): four Chinese characters are 12 bytes of
// UTF-8 but 8 columns.
struct Cell {
  std::string text;
  size_t columns = 0;
  bool right = false;
};

// A null value gives an empty cell of width 0, so a row that runs out of values can still be laid
// out.
Cell CellOf(const Value* value) {
  Cell cell;
  if (value == nullptr) return cell;
  switch (value->kind) {
    case Value::kInteger:
      cell.text = std::to_string(value->integer);
      cell.columns = cell.text.size();
      cell.right = true;
      break;
    case Value::kText:
      cell.text = GbkToUtf8(value->bytes, true, &cell.columns);
      break;
    case Value::kNoText:
      cell.text = "(null)";
      cell.columns = cell.text.size();
      break;
    case Value::kRaw:
      cell.text = "x'";
      for (unsigned char b : value->bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", b);
        cell.text += hex;
      }
      cell.text += "'";
      cell.columns = cell.text.size();
      break;
  }
  return cell;
}

void AppendPadded(const Cell& cell, size_t width, std::string* out) {
  // width must be at least cell.columns, or the unsigned subtraction wraps. FormatDataset ensures
  // this by taking the maximum over the header and the rows before it writes a line.
  const std::string pad(width - cell.columns, ' ');
  *out += cell.right ? pad + cell.text : cell.text + pad;
}

void AppendRow(const std::vector<Cell>& cells, const std::vector<size_t>& widths,
               std::string* out) {
  for (size_t i = 0; i < cells.size(); ++i) {
    // When the last cell is empty, the blank after this bar is cut off again below, and the row
    // ends in " |".
    if (i > 0) *out += " | ";
    AppendPadded(cells[i], widths[i], out);
  }
  // No trailing blanks after the last column.
  while (!out->empty() && out->back() == ' ') out->pop_back();
  *out += '\n';
}

std::string FormatDataset(const Dataset& dataset, size_t number) {
  std::string out = "data set " + std::to_string(number) + " \"" + GbkToUtf8(dataset.name, true) +
                    "\", return code " + std::to_string(dataset.return_code) + ", " +
                    std::to_string(dataset.RowCount()) +
                    (dataset.RowCount() == 1 ? " row\n" : " rows\n");
  if (dataset.fields.empty()) {
    if (!dataset.values.empty()) {
      out += "(" + std::to_string(dataset.values.size()) + " values without fields)\n";
    }
    return out;
  }
  std::vector<Cell> header;
  std::vector<size_t> widths;
  for (const Field& field : dataset.fields) {
    Cell cell;
    cell.text = GbkToUtf8(field.name, true, &cell.columns);
    widths.push_back(cell.columns);
    header.push_back(std::move(cell));
  }
  // The rows are kept as cells because the widths are final only after the last of them.
  std::vector<std::vector<Cell>> rows(dataset.RowCount());
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t f = 0; f < dataset.fields.size(); ++f) {
      rows[r].push_back(CellOf(dataset.At(r, f)));
      widths[f] = std::max(widths[f], rows[r].back().columns);
    }
  }
  AppendRow(header, widths, &out);
  for (size_t f = 0; f < widths.size(); ++f) {
    // As wide as the " | " of AppendRow, so that each plus stands under a bar.
    if (f > 0) out += "-+-";
    out += std::string(widths[f], '-');
  }
  out += '\n';
  for (const auto& row : rows) AppendRow(row, widths, &out);
  return out;
}

}  // namespace

std::string FormatRecordSet(const RecordSet& records) {
  std::string out;
  for (size_t i = 0; i < records.datasets.size(); ++i) {
    if (i > 0) out += '\n';
    out += FormatDataset(records.datasets[i], i + 1);
  }
  return out;
}

}  // namespace agenthost
