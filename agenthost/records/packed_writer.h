#ifndef AGENTHOST_RECORDS_PACKED_WRITER_H_
#define AGENTHOST_RECORDS_PACKED_WRITER_H_

#include <memory>
#include <vector>

#include "agenthost/boundary/object_ledger.h"
#include "agenthost/records/packed_reader.h"
#include "agenthost/records/record_set.h"
#include "host/record_writer.h"

namespace agenthost {

// The host's writer: builds a record set in memory and packs it with
// PackRecordSet. It starts with one unnamed data set, so the reply writer
// takes fields at once; Begin and Reset discard everything it holds.
class PackedWriter : public dovin::RecordWriter {
 public:
  explicit PackedWriter(Handout handout = Handout());
  virtual ~PackedWriter() = default;

  const RecordSet& records() const { return records_; }

  void Release() override;
  void Begin() override;
  void NewDataset(const char* name, int return_code) override;
  void AddField(const char* name, char type, int width, int scale) override;
  void AddString(const char* value) override;
  void AddInteger(int value) override;
  void AddRaw(const void* data, int length) override;
  void End() override;
  // A fresh malloc'd copy of the packed bytes on each call, or nullptr (with
  // errno from malloc) when memory is short.
  void* Buffer() override;
  // Belongs to this writer and lives as long as it.
  dovin::RecordReader* ToReader() override;
  void SetDatasetName(const char* name) override;
  void Reset() override;

 private:
  Dataset& current() { return records_.datasets.back(); }
  void AddValue(Value value);

  Handout handout_;
  RecordSet records_;
  std::vector<std::unique_ptr<PackedReader>> readers_;
};

}  // namespace agenthost

#endif  // AGENTHOST_RECORDS_PACKED_WRITER_H_
