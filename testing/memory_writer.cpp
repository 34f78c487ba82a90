/*
 * Keeps two views of the same calls: a text log for exact comparison, and the tables that those
 * calls describe, for packing or reading back. Each call is logged, and the hook run, before the
 * tables change, so a hook sees the call in the log but the tables as they were. tables_ always
 * holds at least one table, which is what makes tables_.back() valid throughout.
 */
#include "testing/memory_writer.h"

#include <cstdlib>
#include <cstring>

#include "testing/table_bytes.h"

namespace dovin::testing {
namespace {

// A null pointer and the string "null" look the same in the log; only the stored cells are built
// differently.
std::string Text(const char* text) { return text ? std::string(text) : std::string("null"); }

}  // namespace

MemoryWriter::MemoryWriter(Ledger* ledger, const std::string& what)
    : tables_(1), ledger_(ledger) {
  // Without a ledger handle_ stays -1, and Release is then logged but not booked.
  if (ledger_) handle_ = ledger_->Obtained(what);
}

int MemoryWriter::to_reader_given_back() const {
  int count = 0;
  for (const auto& reader : readers_) count += reader->given_back();
  return count;
}

void MemoryWriter::Record(const std::string& name, const std::string& call) {
  calls_.push_back(call);
  if (hook_) hook_(name);
}

void MemoryWriter::AddCell(Cell cell) {
  Table& table = tables_.back();
  // A cell starts a new row when there is none or the last is full: with two columns, a, b, c
  // become the rows [a,b] and [c]. With no columns declared, each cell gets a row of its own.
  if (table.rows.empty() || table.rows.back().size() >= table.columns.size()) {
    table.rows.emplace_back();
  }
  table.rows.back().push_back(std::move(cell));
}

void MemoryWriter::Release() {
  Record("Release", "Release");
  if (ledger_) ledger_->GaveBack(handle_, "Release");
}

void MemoryWriter::Begin() {
  Record("Begin", "Begin");
  tables_.assign(1, Table());
}

void MemoryWriter::Reset() {
  Record("Reset", "Reset");
  tables_.assign(1, Table());
}

// Appends rather than replaces: the unnamed table present from the start stays first, so one
// NewDataset on a fresh writer leaves two tables.
void MemoryWriter::NewDataset(const char* name, int return_code) {
  Record("NewDataset", "NewDataset(" + Text(name) + "," + std::to_string(return_code) + ")");
  Table table;
  table.name = name ? name : "";
  table.return_code = return_code;
  tables_.push_back(table);
}

void MemoryWriter::SetDatasetName(const char* name) {
  Record("SetDatasetName", "SetDatasetName(" + Text(name) + ")");
  tables_.back().name = name ? name : "";
}

void MemoryWriter::AddField(const char* name, char type, int width, int scale) {
  Record("AddField", "AddField(" + Text(name) + "," + std::string(1, type) + "," +
                         std::to_string(width) + "," + std::to_string(scale) + ")");
  tables_.back().columns.push_back({name ? name : "", type, width, scale});
}

void MemoryWriter::AddString(const char* value) {
  Record("AddString", "AddString(" + Text(value) + ")");
  AddCell(value ? Cell(value) : Cell());
}

void MemoryWriter::AddInteger(int value) {
  Record("AddInteger", "AddInteger(" + std::to_string(value) + ")");
  AddCell(std::to_string(value));
}

// The log shows the length as passed, even when no bytes are taken: a null pointer with length 5
// gives "AddRaw(5:)" and an empty cell.
void MemoryWriter::AddRaw(const void* data, int length) {
  std::string bytes;
  if (data != nullptr && length > 0) bytes.assign(static_cast<const char*>(data), length);
  Record("AddRaw", "AddRaw(" + std::to_string(length) + ":" + bytes + ")");
  AddCell(bytes);
}

void MemoryWriter::End() { Record("End", "End"); }

// The caller owns the returned block and must release it with free; later calls on the writer do
// not change it.
void* MemoryWriter::Buffer() {
  Record("Buffer", "Buffer");
  const std::string packed = PackTables(tables_);
  void* bytes = std::malloc(packed.size());
  std::memcpy(bytes, packed.data(), packed.size());
  return bytes;
}

// Reads only the last data set. The reader is made without a ledger, since the writer owns it;
// to_reader_given_back counts any release instead. Earlier readers stay alive beside the new one.
RecordReader* MemoryWriter::ToReader() {
  Record("ToReader", "ToReader");
  readers_.push_back(std::make_unique<TableReader>(tables_.back()));
  readers_.back()->TraceReadsTo(reads_);
  return readers_.back().get();
}

}  // namespace dovin::testing
