/*
 * Serves a table held in memory as a record reader. Named reads find the column first and then go
 * through CellAt, as the reads by index do, so the current row and its bounds are handled in one
 * place. Giving the reader back only counts and books it; the table stays readable, and returned
 * pointers last as long as the reader does.
 */
#include "testing/table_reader.h"

#include <strings.h>

#include <cstdlib>

namespace dovin::testing {

TableReader::TableReader(Table table, Ledger* ledger, const std::string& what)
    : table_(std::move(table)), ledger_(ledger) {
  if (ledger_) handle_ = ledger_->Obtained(what);
}

void TableReader::Release() {
  ++given_back_;
  if (ledger_) ledger_->GaveBack(handle_, "Release");
}

void TableReader::Destroy() {
  ++given_back_;
  if (ledger_) ledger_->GaveBack(handle_, "Destroy");
}

void TableReader::Trace(const std::string& read) {
  if (reads_) reads_->push_back(read);
}

int TableReader::ColumnCount() { return static_cast<int>(table_.columns.size()); }
const char* TableReader::ColumnName(int index) {
  Trace("ColumnName(" + std::to_string(index) + ")");
  // Unlike the value reads, the column calls throw std::out_of_range on a bad index, after the
  // read has been traced.
  return table_.columns.at(index).name.c_str();
}
char TableReader::ColumnType(int index) {
  Trace("ColumnType(" + std::to_string(index) + ")");
  return table_.columns.at(index).type;
}
int TableReader::ColumnScale(int index) {
  Trace("ColumnScale(" + std::to_string(index) + ")");
  return table_.columns.at(index).scale;
}
int TableReader::ColumnWidth(int index) {
  Trace("ColumnWidth(" + std::to_string(index) + ")");
  return table_.columns.at(index).width;
}

const Cell* TableReader::CellAt(int index) const {
  // Past the last row there is no cell, so value reads give nullptr or 0 and do not fail.
  if (row_ >= table_.rows.size()) return nullptr;
  const auto& row = table_.rows[row_];
  // A row may be shorter than the column list; the cells it lacks read as absent.
  if (index < 0 || static_cast<size_t>(index) >= row.size()) return nullptr;
  return &row[index];
}

const Cell* TableReader::CellNamed(const char* name) const {
  if (name == nullptr) return nullptr;
  for (size_t i = 0; i < table_.columns.size(); ++i) {
    // With duplicate names the first column wins, even if its cell is absent.
    if (strcasecmp(table_.columns[i].name.c_str(), name) == 0) {
      return CellAt(static_cast<int>(i));
    }
  }
  return nullptr;
}

const char* TableReader::StringAt(int index) {
  const Cell* cell = CellAt(index);
  return (cell && *cell) ? (*cell)->c_str() : nullptr;
}

const char* TableReader::GetString(const char* name) {
  Trace(std::string("GetString(") + (name ? name : "null") + ")");
  const Cell* cell = CellNamed(name);
  return (cell && *cell) ? (*cell)->c_str() : nullptr;
}

int TableReader::GetInteger(const char* name) {
  Trace(std::string("GetInteger(") + (name ? name : "null") + ")");
  const Cell* cell = CellNamed(name);
  // Reads the leading number: "12abc" gives 12 and "abc" gives 0, the same as an absent cell.
  return (cell && *cell) ? static_cast<int>(std::strtol((*cell)->c_str(), nullptr, 10)) : 0;
}

const void* TableReader::RawAt(int index, int* length) {
  const Cell* cell = CellAt(index);
  // Here length is left untouched, so a caller must look at the pointer first.
  if (!cell || !*cell) return nullptr;
  *length = static_cast<int>((*cell)->size());
  return (*cell)->data();
}

void TableReader::Next() {
  // Stops one past the last row, so further calls change nothing.
  if (row_ < table_.rows.size()) ++row_;
}
int TableReader::IsEof() { return row_ >= table_.rows.size() ? 1 : 0; }
int TableReader::IsEmpty() { return table_.rows.empty() ? 1 : 0; }
const void* TableReader::PacketBuffer() {
  Trace("PacketBuffer");
  return packet_.data();
}
int TableReader::PacketLength() {
  Trace("PacketLength");
  return static_cast<int>(packet_.size());
}

Table RequestTable(const std::vector<Param>& params) {
  Table table;
  std::vector<Cell> row;
  for (const Param& p : params) {
    table.columns.push_back({p.name, p.type, 255, 4});
    row.push_back(p.value);
  }
  // Added even for empty params: such a request has one row without cells, and IsEmpty gives 0.
  table.rows.push_back(row);
  return table;
}

}  // namespace dovin::testing
