#ifndef AGENTHOST_RECORDS_PACKED_READER_H_
#define AGENTHOST_RECORDS_PACKED_READER_H_

#include <memory>
#include <string>
#include <vector>

#include "agenthost/boundary/object_ledger.h"
#include "agenthost/records/parameter_reads.h"
#include "agenthost/records/record_set.h"
#include "host/record_reader.h"

namespace agenthost {

// The host's reader over packed bytes: the request, a body from OpenReader,
// a writer's ToReader. It reads the first data set, standing on its first
// row; an integer reads as its decimal text and a text that is a whole
// integer reads as that integer, and whatever is absent reads as nullptr or 0.
class PackedReader : public dovin::RecordReader {
 public:
  // nullptr when packed is not a record set.
  static std::unique_ptr<PackedReader> Open(std::string packed, Handout handout = Handout());
  virtual ~PackedReader() = default;

  void set_handout(Handout handout) { handout_ = std::move(handout); }
  // Books from now on what is read of the parameters, by name, by index or
  // as the whole packet; reads, which must outlive the reader, may be nullptr.
  void set_reads(ParameterReads* reads) { reads_ = reads; }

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
  PackedReader(std::string packed, Dataset dataset, Handout handout);

  const Field* FieldAt(int index) const;
  int IndexOf(const char* name) const;
  // The current row's value of a field and its text form, or nullptr.
  const Value* ValueAt(int index) const;
  const char* TextAt(int index) const;

  std::string packed_;
  Dataset dataset_;
  std::vector<std::string> integer_texts_;  // decimal forms, by value index
  size_t row_ = 0;
  Handout handout_;
  ParameterReads* reads_ = nullptr;
};

}  // namespace agenthost

#endif  // AGENTHOST_RECORDS_PACKED_READER_H_
