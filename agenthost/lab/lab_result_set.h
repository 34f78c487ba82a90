#ifndef AGENTHOST_LAB_LAB_RESULT_SET_H_
#define AGENTHOST_LAB_LAB_RESULT_SET_H_

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "agenthost/text/gbk_converter.h"
#include "host/record_reader.h"

namespace agenthost {

// A query's result as the plug-in reads it: every row is read when the
// query runs, so its texts live as long as the result set and the
// connection can go on while it is open.
//
// Columns: 'I' when the result has rows and each value of the column is an
// integer that fits 32 bits; 'R' when it holds blobs and nothing else but NULL;
// 'S' otherwise. A result without rows declares 'I' for the columns that
// SQLite declares INTEGER, 'S' for the rest. A column's width is the length
// in bytes of its longest value, at least 1; its scale is 0. Texts are GBK;
// NULL reads as the empty text and as 0; a real number reads as printf's
// %.15g writes it, whatever the locale ("2.5", "100").
class LabResultSet final : public dovin::RecordReader {
 public:
  // Steps stmt to its end and keeps what it gives. SQLITE_DONE on success;
  // otherwise the failing SQLite code, SQLITE_ERROR with *error set when a
  // text has no GBK form, or SQLITE_TOOBIG with *error set when the result
  // would hold more than max_bytes (then nothing is kept, and the rest of
  // the statement is stepped through only to count its size).
  static int Read(sqlite3_stmt* stmt, GbkConverter* gbk, int64_t max_bytes,
                  std::unique_ptr<LabResultSet>* result, std::string* error);
  ~LabResultSet() = default;

  // Nothing to give back: a result set is disposed of with Destroy.
  void Release() override {}
  int ColumnCount() override;
  const char* ColumnName(int index) override;
  char ColumnType(int index) override;
  int ColumnScale(int index) override;
  int ColumnWidth(int index) override;
  const char* StringAt(int index) override;
  const char* GetString(const char* name) override;
  int GetInteger(const char* name) override;
  const void* RawAt(int index, int* length) override;
  void Next() override;
  int IsEof() override;
  int IsEmpty() override;
  void Destroy() override;
  const void* PacketBuffer() override { return nullptr; }
  int PacketLength() override { return 0; }

 private:
  struct Value {
    int kind = SQLITE_NULL;
    int64_t integer = 0;
    double real = 0;
    std::string bytes;  // GBK text of a text or a number, or a blob's bytes
  };
  struct Column {
    std::string name;  // GBK
    char type = 'S';
    int width = 1;
  };

  LabResultSet() = default;

  // What a value of that many bytes takes in a result set.
  static int64_t HeldSize(size_t bytes);
  // Counts the rest of stmt's rows from the current one into the size held
  // so far, and words the refusal of a result of that size.
  static int RefuseTooLarge(sqlite3_stmt* stmt, int64_t max_bytes, int64_t held, size_t rows,
                            std::string* error);

  // The current row's value of column index, or nullptr.
  const Value* At(int index) const;
  int FindColumn(const char* name) const;

  std::vector<Column> columns_;
  std::vector<Value> values_;  // row by row
  size_t rows_ = 0;
  size_t row_ = 0;
};

}  // namespace agenthost

#endif  // AGENTHOST_LAB_LAB_RESULT_SET_H_
