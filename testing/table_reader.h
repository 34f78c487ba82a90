#ifndef DOVIN_TESTING_TABLE_READER_H_
#define DOVIN_TESTING_TABLE_READER_H_

#include <string>
#include <vector>

#include "host/record_reader.h"
#include "testing/ledger.h"
#include "testing/table.h"

namespace dovin::testing {

// A reader over rows given in the test, standing on its first row. Names are
// matched without regard to case; a missing name gives nullptr or 0. Release
// and Destroy are booked in the ledger, when there is one.
class TableReader : public RecordReader {
 public:
  explicit TableReader(Table table, Ledger* ledger = nullptr, const std::string& what = "reader");
  virtual ~TableReader() = default;

  void SetPacket(std::string packet) { packet_ = std::move(packet); }
  // From now on every read of a field's declaration, a value or the packet
  // is appended to reads, as "ColumnWidth(2)" or "GetInteger(sid)".
  void TraceReadsTo(std::vector<std::string>* reads) { reads_ = reads; }
  int given_back() const { return given_back_; }

  void Release() override;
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
  const void* PacketBuffer() override;
  int PacketLength() override;

 private:
  void Trace(const std::string& read);
  const Cell* CellAt(int index) const;
  const Cell* CellNamed(const char* name) const;

  Table table_;
  size_t row_ = 0;
  std::string packet_;
  Ledger* ledger_;
  int handle_ = -1;
  int given_back_ = 0;
  std::vector<std::string>* reads_ = nullptr;
};

// A request: one row of named parameters; a std::string is an 'S' value and
// an int an 'I' value.
struct Param {
  Param(std::string n, std::string v) : name(std::move(n)), type('S'), value(std::move(v)) {}
  Param(std::string n, const char* v) : name(std::move(n)), type('S'), value(v) {}
  Param(std::string n, int v) : name(std::move(n)), type('I'), value(std::to_string(v)) {}
  std::string name;
  char type;
  std::string value;
};
Table RequestTable(const std::vector<Param>& params);

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_TABLE_READER_H_
