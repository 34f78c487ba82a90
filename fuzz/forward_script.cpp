/*
 * Maps fuzzer bytes to one forwarded call and back. Reader and writer go through the fields in the
 * same order, so a change to one needs the same change in the other; otherwise all later fields
 * shift. Optional values have a presence byte in front, and some fields are stored only when the
 * choice before them calls for them.
 */
#include "fuzz/forward_script.h"

#include <iterator>

#include "agenthost/records/record_codec.h"
#include "fuzz/record_recipe.h"

namespace dovin::fuzz {
namespace {

std::optional<int32_t> ReadOptionalInt(FuzzInput* in) {
  // Only the lowest bit decides, so half of all byte values give a present value. The writer uses
  // 0 and 1.
  if ((in->Byte() & 1) == 0) return std::nullopt;
  return in->Int();
}

std::optional<std::string> ReadOptionalText(FuzzInput* in) {
  if ((in->Byte() & 1) == 0) return std::nullopt;
  return in->Text();
}

void WriteOptionalInt(const std::optional<int32_t>& value, FuzzOutput* out) {
  out->Byte(value.has_value());
  if (value) out->Int(*value);
}

void WriteOptionalText(const std::optional<std::string>& text, FuzzOutput* out) {
  out->Byte(text.has_value());
  if (text) out->Text(*text);
}

}  // namespace

std::string ForwardScript::BodyBytes() const {
  // Records are packed on demand. Without a body this returns body_bytes, which the reader leaves
  // empty in that case.
  return body == kRecords ? agenthost::PackRecordSet(body_records) : body_bytes;
}

ForwardScript ReadForwardScript(FuzzInput* in) {
  ForwardScript s;
  s.timeout = ReadOptionalInt(in);
  s.error_pathinfo = ReadOptionalText(in);
  s.packet = in->Bytes();
  const uint8_t tags = in->Byte();
  // Bit i stands for kIncomingTags[i], and the top bit for tag 52. With 0x05, two integers follow,
  // first for tag 4 and then for tag 15.
  for (size_t i = 0; i < std::size(kIncomingTags); ++i) {
    if (tags & (1u << i)) s.incoming[kIncomingTags[i]] = in->Int();
  }
  s.incoming_trace = tags & 0x80;

  s.factory = static_cast<ForwardScript::Factory>(in->Byte() % 3);
  s.sync = static_cast<ForwardScript::Sync>(in->Byte() % 3);
  if (s.sync == ForwardScript::kResult) s.sync_result = in->Int();

  s.return_code = ReadOptionalInt(in);
  s.route = ReadOptionalText(in);
  s.sender = ReadOptionalText(in);
  s.plugin_id = ReadOptionalText(in);
  s.body = static_cast<ForwardScript::Body>(in->Byte() % 3);
  if (s.body == ForwardScript::kBytes) s.body_bytes = in->Bytes();
  if (s.body == ForwardScript::kRecords) s.body_records = ReadRecordRecipe(in);
  return s;
}

void WriteForwardScript(const ForwardScript& s, FuzzOutput* out) {
  WriteOptionalInt(s.timeout, out);
  WriteOptionalText(s.error_pathinfo, out);
  out->Bytes(s.packet);
  uint8_t tags = s.incoming_trace ? 0x80 : 0;
  for (size_t i = 0; i < std::size(kIncomingTags); ++i) {
    if (s.incoming.count(kIncomingTags[i])) tags |= 1u << i;
  }
  out->Byte(tags);
  // Goes by the table, not the map, because the reader expects the values in the order of their
  // bits.
  for (int tag : kIncomingTags) {
    if (s.incoming.count(tag)) out->Int(s.incoming.at(tag));
  }

  out->Byte(s.factory);
  out->Byte(s.sync);
  if (s.sync == ForwardScript::kResult) out->Int(s.sync_result);

  WriteOptionalInt(s.return_code, out);
  WriteOptionalText(s.route, out);
  WriteOptionalText(s.sender, out);
  WriteOptionalText(s.plugin_id, out);
  out->Byte(s.body);
  if (s.body == ForwardScript::kBytes) out->Bytes(s.body_bytes);
  if (s.body == ForwardScript::kRecords) WriteRecordRecipe(s.body_records, out);
}

}  // namespace dovin::fuzz
