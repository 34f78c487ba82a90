/*
 * Maps a byte script to a record set and back. Reader and writer go through the same items in the
 * same order, so a change to one needs the same change in the other. Counts and kinds are reduced
 * by remainder, so any input gives a record set with at least one data set.
 */
#include "fuzz/record_recipe.h"

namespace dovin::fuzz {
namespace {

using agenthost::Value;

constexpr int kMostDatasets = 4;
constexpr int kMostFields = 8;

Value ReadValue(FuzzInput* in) {
  // WriteValue stores the kind itself, so kinds must stay below 4 to read back.
  switch (in->Byte() % 4) {
    case Value::kInteger:
      return Value::Integer(in->Int());
    case Value::kText:
      return Value::Text(in->Text());
    case Value::kNoText:
      return Value::NoText();
    default:
      return Value::Raw(in->Bytes());
  }
}

void WriteValue(const Value& value, FuzzOutput* out) {
  out->Byte(value.kind);
  switch (value.kind) {
    case Value::kInteger:
      out->Int(value.integer);
      break;
    case Value::kText:
      out->Text(value.bytes);
      break;
    case Value::kNoText:
      break;
    case Value::kRaw:
      out->Bytes(value.bytes);
      break;
  }
}

}  // namespace

agenthost::RecordSet ReadRecordRecipe(FuzzInput* in) {
  agenthost::RecordSet records;
  // Bytes 0 to 3 give one to four data sets; 4 gives one again.
  records.datasets.resize(1 + in->Byte() % kMostDatasets);
  bool first = true;
  for (agenthost::Dataset& dataset : records.datasets) {
    dataset.name = in->Text();
    if (!first) dataset.return_code = in->Int();
    first = false;
    dataset.fields.resize(in->Byte() % (kMostFields + 1));
    for (agenthost::Field& field : dataset.fields) {
      field.name = in->Text();
      field.type = static_cast<char>(in->Byte());
      field.width = in->Int();
      field.scale = in->Int();
    }
    // Without fields there is no count byte, and the writer leaves it out too. The count need not
    // fill whole rows, so a short last row can occur.
    const int values = dataset.fields.empty() ? 0 : in->Byte();
    for (int i = 0; i < values; ++i) dataset.values.push_back(ReadValue(in));
  }
  return records;
}

void WriteRecordRecipe(const agenthost::RecordSet& records, FuzzOutput* out) {
  // Stored less one, matching the reader's 1 +; an empty record set has no recipe.
  out->Byte(static_cast<uint8_t>(records.datasets.size() - 1));
  bool first = true;
  for (const agenthost::Dataset& dataset : records.datasets) {
    out->Text(dataset.name);
    if (!first) out->Int(dataset.return_code);
    first = false;
    out->Byte(static_cast<uint8_t>(dataset.fields.size()));
    for (const agenthost::Field& field : dataset.fields) {
      out->Text(field.name);
      out->Byte(static_cast<uint8_t>(field.type));
      out->Int(field.width);
      out->Int(field.scale);
    }
    if (!dataset.fields.empty()) out->Byte(static_cast<uint8_t>(dataset.values.size()));
    for (const agenthost::Value& value : dataset.values) WriteValue(value, out);
  }
}

}  // namespace dovin::fuzz
