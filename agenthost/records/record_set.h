#ifndef AGENTHOST_RECORDS_RECORD_SET_H_
#define AGENTHOST_RECORDS_RECORD_SET_H_

#include <cstdint>
#include <string>
#include <vector>

namespace agenthost {

// One value as it was added: its own kind is kept whatever the type of its
// field, so an integer added to an 'S' field stays an integer.
struct Value {
  enum Kind : uint8_t { kInteger = 0, kText = 1, kNoText = 2, kRaw = 3 };

  static Value Integer(int32_t number);
  static Value Text(std::string bytes);
  static Value NoText();
  static Value Raw(std::string bytes);

  bool operator==(const Value& other) const;

  Kind kind = kNoText;
  int32_t integer = 0;
  std::string bytes;  // GBK text or raw bytes
};

struct Field {
  bool operator==(const Field& other) const;

  std::string name;
  char type = 'S';
  int32_t width = 0;
  int32_t scale = 0;
};

// Values are kept in the order added; row r holds values r*fields ... so a
// last row that the writer left short is still shown as it came.
struct Dataset {
  bool operator==(const Dataset& other) const;
  size_t RowCount() const;
  // The value of a field in a row, or nullptr when the row is short.
  const Value* At(size_t row, size_t field) const;

  std::string name;
  int32_t return_code = 0;
  std::vector<Field> fields;
  std::vector<Value> values;
};

struct RecordSet {
  bool operator==(const RecordSet& other) const { return datasets == other.datasets; }

  std::vector<Dataset> datasets;
};

}  // namespace agenthost

#endif  // AGENTHOST_RECORDS_RECORD_SET_H_
