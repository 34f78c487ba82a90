/*
 * Builds and compares the plain values that make up a record set, and maps rows and fields onto
 * the flat list of values.
 */
#include "agenthost/records/record_set.h"

namespace agenthost {

Value Value::Integer(int32_t number) {
  Value value;
  value.kind = kInteger;
  value.integer = number;
  return value;
}

Value Value::Text(std::string bytes) {
  Value value;
  value.kind = kText;
  value.bytes = std::move(bytes);
  return value;
}

Value Value::NoText() { return Value(); }

Value Value::Raw(std::string bytes) {
  Value value;
  value.kind = kRaw;
  value.bytes = std::move(bytes);
  return value;
}

bool Value::operator==(const Value& other) const {
  return kind == other.kind && integer == other.integer && bytes == other.bytes;
}

bool Field::operator==(const Field& other) const {
  return name == other.name && type == other.type && width == other.width && scale == other.scale;
}

bool Dataset::operator==(const Dataset& other) const {
  return name == other.name && return_code == other.return_code && fields == other.fields &&
         values == other.values;
}

size_t Dataset::RowCount() const {
  if (fields.empty()) return 0;
  // Rounds up, so a short last row counts: 5 values over 4 fields give (5 + 3) / 4 = 2 rows.
  return (values.size() + fields.size() - 1) / fields.size();
}

const Value* Dataset::At(size_t row, size_t field) const {
  const size_t index = row * fields.size() + field;
  // Without the test of field, field 4 of row 0 in a data set of 4 fields would pass as the first
  // value of row 1.
  if (field >= fields.size() || index >= values.size()) return nullptr;
  return &values[index];
}

}  // namespace agenthost
