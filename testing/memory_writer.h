#ifndef DOVIN_TESTING_MEMORY_WRITER_H_
#define DOVIN_TESTING_MEMORY_WRITER_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/record_writer.h"
#include "testing/ledger.h"
#include "testing/table.h"
#include "testing/table_reader.h"

namespace dovin::testing {

// A writer that records every call in order, as text such as
// "AddField(error_no,I,255,4)", "AddInteger(-1)", "AddString(<bytes>)" or
// "AddString(null)", and also builds the data sets that the calls describe.
// Reset and Begin discard every data set. Buffer hands out the data sets
// packed in malloc'd bytes; ToReader a reader over the current data set,
// owned by the writer.
class MemoryWriter : public RecordWriter {
 public:
  explicit MemoryWriter(Ledger* ledger = nullptr, const std::string& what = "writer");
  virtual ~MemoryWriter() = default;

  const std::vector<std::string>& calls() const { return calls_; }
  const std::vector<Table>& tables() const { return tables_; }
  // Runs after each call is recorded, with its name ("Reset", "AddField", ...).
  void OnCall(std::function<void(const std::string&)> hook) { hook_ = std::move(hook); }
  // The readers of ToReader trace their reads to reads (TableReader).
  void TraceReadsTo(std::vector<std::string>* reads) { reads_ = reads; }
  // How often the readers of ToReader were given back; must stay 0.
  int to_reader_given_back() const;

  void Release() override;
  void Begin() override;
  void NewDataset(const char* name, int return_code) override;
  void AddField(const char* name, char type, int width, int scale) override;
  void AddString(const char* value) override;
  void AddInteger(int value) override;
  void AddRaw(const void* data, int length) override;
  void End() override;
  void* Buffer() override;
  RecordReader* ToReader() override;
  void SetDatasetName(const char* name) override;
  void Reset() override;

 private:
  void Record(const std::string& name, const std::string& call);
  void AddCell(Cell cell);

  std::vector<std::string> calls_;
  std::vector<Table> tables_;
  std::vector<std::unique_ptr<TableReader>> readers_;
  std::function<void(const std::string&)> hook_;
  Ledger* ledger_;
  int handle_ = -1;
  std::vector<std::string>* reads_ = nullptr;
};

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_MEMORY_WRITER_H_
