/*
 * Lays out data sets as UTF-8 text, either as an aligned table or as one name and value line per
 * field. FormatDataset has GridOf turn the field names and values into cells and find each
 * column's width, then picks the layout, and AppendTable or AppendRecords pads and joins the
 * cells. Widths are counted in terminal columns, not bytes, because a Chinese character takes
 * three bytes in UTF-8 but two columns.
 */
#include "agenthost/printers/table_printer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "agenthost/text/gbk_text.h"

namespace agenthost {
namespace {

// The width is kept beside the text because it cannot be read off the byte length once the text
// leaves ASCII.
struct Cell {
  std::string text;
  size_t columns = 0;
  bool right = false;
};

// A decimal number as a database gives it in text: "-12", "3.5", ".25".
bool IsNumber(const std::string& text) {
  size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A lone sign or point gets through the loop, so "", "-" and "." are turned away here for lack
  // of a digit.
  return digits;
}

Cell CellOf(const Value* value) {
  Cell cell;
  // A value missing from a short row becomes an empty cell of zero columns, unlike kNoText, which
  // shows as "(null)".
  if (value == nullptr) return cell;
  switch (value->kind) {
    case Value::kInteger:
      cell.text = std::to_string(value->integer);
      cell.columns = cell.text.size();
      cell.right = true;
      break;
    case Value::kText:
      cell.text = GbkToUtf8(value->bytes, true, &cell.columns);
      // The test runs on the original bytes, before any escapes are put in by the conversion.
      cell.right = IsNumber(value->bytes);
      break;
    case Value::kNoText:
      cell.text = "(null)";
      cell.columns = cell.text.size();
      break;
    case Value::kRaw:
      cell.text = "x'";
      for (unsigned char b : value->bytes) {
        // Room for two hex digits and the terminating zero; b is unsigned, so it never prints as
        // more than two.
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
  // width must be at least cell.columns, or the unsigned subtraction wraps to a huge length.
  // GridOf and AppendRecords keep this by taking the maximum over the cells they pad.
  const std::string pad(width - cell.columns, ' ');
  *out += cell.right ? pad + cell.text : cell.text + pad;
}

// No trailing blanks after the last column.
void EndLine(std::string* out) {
  while (!out->empty() && out->back() == ' ') out->pop_back();
  *out += '\n';
}

void AppendRow(const std::vector<Cell>& cells, const std::vector<size_t>& widths,
               std::string* out) {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) *out += " | ";
    AppendPadded(cells[i], widths[i], out);
  }
  EndLine(out);
}

struct Grid {
  std::vector<Cell> header;
  std::vector<std::vector<Cell>> rows;
  std::vector<size_t> widths;

  size_t TableColumns() const {
    // Each gap between columns takes the three characters of " | ". At least one column is
    // required, since size() - 1 would wrap; FormatDataset returns early when there are no fields.
    // Widths 3, 8 and 14 give 6 + 25 = 31.
    size_t total = 3 * (widths.size() - 1);
    for (size_t width : widths) total += width;
    return total;
  }
};

Grid GridOf(const Dataset& dataset) {
  Grid grid;
  for (const Field& field : dataset.fields) {
    Cell cell;
    cell.text = GbkToUtf8(field.name, true, &cell.columns);
    // A column starts as wide as its name, and the values below can only widen it.
    grid.widths.push_back(cell.columns);
    grid.header.push_back(std::move(cell));
  }
  grid.rows.resize(dataset.RowCount());
  for (size_t r = 0; r < grid.rows.size(); ++r) {
    for (size_t f = 0; f < dataset.fields.size(); ++f) {
      grid.rows[r].push_back(CellOf(dataset.At(r, f)));
      grid.widths[f] = std::max(grid.widths[f], grid.rows[r].back().columns);
    }
  }
  return grid;
}

void AppendTable(const Grid& grid, std::string* out) {
  AppendRow(grid.header, grid.widths, out);
  for (size_t f = 0; f < grid.widths.size(); ++f) {
    if (f > 0) *out += "-+-";
    *out += std::string(grid.widths[f], '-');
  }
  *out += '\n';
  for (const auto& row : grid.rows) AppendRow(row, grid.widths, out);
}

// As a SQL shell's expanded display: values left-aligned after the names.
void AppendRecords(const Grid& grid, size_t terminal_columns, std::string* out) {
  if (grid.rows.empty()) {
    *out += "(no rows; fields:";
    for (const Cell& name : grid.header) *out += " " + name.text;
    *out += ")\n";
    return;
  }
  size_t name_width = 0;
  size_t line_width = 0;
  for (size_t f = 0; f < grid.header.size(); ++f) {
    name_width = std::max(name_width, grid.header[f].columns);
  }
  for (const auto& row : grid.rows) {
    // The 3 is for " | ": names up to 8 columns and a value of 14 make a line of 25.
    for (const Cell& cell : row) line_width = std::max(line_width, name_width + 3 + cell.columns);
  }
  // Only the rule line is held to the terminal's width; the value lines are still written in full.
  if (terminal_columns > 0) line_width = std::min(line_width, terminal_columns);
  for (size_t r = 0; r < grid.rows.size(); ++r) {
    std::string tag = "-[ row " + std::to_string(r + 1) + " ]";
    // The comparison also keeps the subtraction from wrapping when the tag is already as wide as
    // the line.
    if (tag.size() < line_width) tag += std::string(line_width - tag.size(), '-');
    *out += tag + '\n';
    for (size_t f = 0; f < grid.header.size(); ++f) {
      AppendPadded(grid.header[f], name_width, out);
      *out += " | " + grid.rows[r][f].text;
      EndLine(out);
    }
  }
}

}  // namespace

std::string DatasetHeading(const Dataset& dataset, size_t number) {
  return "data set " + std::to_string(number) + " \"" + GbkToUtf8(dataset.name, true) +
         "\", return code " + std::to_string(dataset.return_code) + ", " +
         std::to_string(dataset.RowCount()) + (dataset.RowCount() == 1 ? " row" : " rows");
}

std::string FormatDataset(const Dataset& dataset, const std::string& heading,
                          const TableStyle& style) {
  std::string out = heading + '\n';
  if (dataset.fields.empty()) {
    // Without fields the values cannot be cut into rows, so only their number is told.
    if (!dataset.values.empty()) {
      out += "(" + std::to_string(dataset.values.size()) + " values without fields)\n";
    }
    return out;
  }
  const Grid grid = GridOf(dataset);
  // A table exactly as wide as the terminal stays a table. The width test comes after the grid is
  // built because it needs the final column widths.
  const bool expanded = style.layout == RowLayout::kExpanded ||
                        (style.layout == RowLayout::kFitTerminal && style.terminal_columns > 0 &&
                         grid.TableColumns() > style.terminal_columns);
  if (expanded) {
    AppendRecords(grid, style.terminal_columns, &out);
  } else {
    AppendTable(grid, &out);
  }
  return out;
}

std::string FormatRecordSet(const RecordSet& records, const TableStyle& style) {
  std::string out;
  for (size_t i = 0; i < records.datasets.size(); ++i) {
    if (i > 0) out += '\n';
    out += FormatDataset(records.datasets[i], DatasetHeading(records.datasets[i], i + 1), style);
  }
  return out;
}

}  // namespace agenthost
