/*
 * Turns a decoded record set into JSON whose keys keep the order in which they are written here.
 * CallToJson walks the data sets; each becomes an object holding its fields and its rows as
 * arrays, and each value is converted by its own kind, not by its field's type. Names and texts
 * pass through GbkToUtf8, raw bytes through Base64.
 */
#include "agenthost/printers/json_printer.h"

#include "agenthost/text/gbk_text.h"

namespace agenthost {
namespace {

nlohmann::ordered_json ValueToJson(const Value& value) {
  switch (value.kind) {
    case Value::kInteger:
      return value.integer;
    case Value::kText:
      return GbkToUtf8(value.bytes);
    case Value::kRaw:
      return Base64(value.bytes);
    case Value::kNoText:
      break;
  }
  return nullptr;
}

nlohmann::ordered_json DatasetToJson(const Dataset& dataset) {
  nlohmann::ordered_json fields = nlohmann::ordered_json::array();
  for (const Field& field : dataset.fields) {
    fields.push_back({{"name", GbkToUtf8(field.name)},
                      {"type", GbkToUtf8(std::string(1, field.type), true)},
                      {"width", field.width},
                      {"scale", field.scale}});
  }
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (size_t r = 0; r < dataset.RowCount(); ++r) {
    nlohmann::ordered_json row = nlohmann::ordered_json::array();
    for (size_t f = 0; f < dataset.fields.size(); ++f) {
      // A row cut short yields a shorter array rather than padding, so a null inside a row comes
      // from a kNoText value and not from a missing one.
      if (const Value* value = dataset.At(r, f)) row.push_back(ValueToJson(*value));
    }
    rows.push_back(std::move(row));
  }
  return {{"name", GbkToUtf8(dataset.name)},
          {"return_code", dataset.return_code},
          {"fields", std::move(fields)},
          {"rows", std::move(rows)}};
}

}  // namespace

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Without the unsigned cast, a byte from 0x80 up could be sign-extended and spill ones into
    // the other digits.
    uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    // Three bytes make 24 bits, cut into four 6-bit digits: "foo" is 0x666f6f, digits 25, 38, 61
    // and 47, so "Zm9v".
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return out;
}

nlohmann::ordered_json CallToJson(int function_id, int result, const RecordSet& reply) {
  nlohmann::ordered_json datasets = nlohmann::ordered_json::array();
  for (const Dataset& dataset : reply.datasets) datasets.push_back(DatasetToJson(dataset));
  return {{"function", function_id}, {"result", result}, {"datasets", std::move(datasets)}};
}

}  // namespace agenthost
