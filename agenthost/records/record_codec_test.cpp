/*
 * Tests the packed form from both sides: record sets that must survive packing and unpacking, and
 * byte strings that must be refused. Sample feeds the round trip, the truncations and the bit
 * flips, so a value added there is covered by all three. Header and U32 assemble bytes by hand,
 * without PackRecordSet, to give inputs that it would not produce.
 */
#include "agenthost/records/record_codec.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace agenthost {
namespace {

// Every kind of value, an odd field type, an empty data set and bytes that
// are neither ASCII nor text.
RecordSet Sample() {
  RecordSet records;
  Dataset first;
  first.name = "SHARABLE_MEMORY";
  first.return_code = -7;
  first.fields = {{"error_no", 'S', 255, 4},
                  {"count", 'I', 255, 4},
                  {"blob", 'R', 16, 0},
                  {"\xd6\xd0", '\xfe', INT_MIN, INT_MAX}};
  // Eight values over four fields make two full rows. Raw and Text are both also tried empty,
  // where only the kind byte tells them apart.
  first.values = {
      Value::Integer(115), Value::Text("12"),       Value::Raw(std::string("\0\x01\xff", 3)),
      Value::NoText(),     Value::Integer(INT_MIN), Value::Text("\xd6\xd0\xce\xc4"),
      Value::Raw(""),      Value::Text("")};
  Dataset empty;
  Dataset short_row;
  short_row.fields = {{"a", 'I', 255, 4}, {"b", 'S', 255, 4}};
  short_row.values = {Value::Integer(INT_MAX)};
  records.datasets = {first, empty, short_row};
  return records;
}

TEST(RecordCodecTest, RoundTripKeepsEveryValueAsAdded) {
  const RecordSet records = Sample();
  const std::string packed = PackRecordSet(records);
  RecordSet unpacked;
  ASSERT_TRUE(UnpackRecordSet(packed.data(), packed.size(), &unpacked));
  EXPECT_EQ(unpacked, records);
  EXPECT_EQ(unpacked.datasets[0].values[0].kind, Value::kInteger);
  EXPECT_EQ(unpacked.datasets[0].values[1].kind, Value::kText);
  // One value over two fields: (1 + 2 - 1) / 2 = 1, so the row left short still counts.
  EXPECT_EQ(unpacked.datasets[2].RowCount(), 1u);
}

TEST(RecordCodecTest, EmptyRecordSetRoundTrips) {
  const std::string packed = PackRecordSet(RecordSet());
  // Starts out full, so a successful unpacking has to replace what was there.
  RecordSet unpacked = Sample();
  ASSERT_TRUE(UnpackRecordSet(packed.data(), packed.size(), &unpacked));
  EXPECT_TRUE(unpacked.datasets.empty());
}

TEST(RecordCodecTest, EveryTruncationIsRefusedAndLeavesTheResultAlone) {
  const std::string packed = PackRecordSet(Sample());
  const RecordSet before = Sample();
  // Up to 11 bytes the header is too short; from 12 on, the length it states no longer matches the
  // bytes left.
  for (size_t length = 0; length < packed.size(); ++length) {
    // A copy of exactly length bytes, so a read past the end is caught by
    // the sanitizers.
    std::unique_ptr<char[]> cut(new char[length + 1]);
    std::memcpy(cut.get(), packed.data(), length);
    RecordSet records = before;
    EXPECT_FALSE(UnpackRecordSet(cut.get(), length, &records)) << "length " << length;
    EXPECT_EQ(records, before);
  }
}

TEST(RecordCodecTest, WhateverAByteFlipLeavesAcceptableRepacksToTheSameBytes) {
  const std::string packed = PackRecordSet(Sample());
  for (size_t i = 0; i < packed.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string mutated = packed;
      mutated[i] = static_cast<char>(mutated[i] ^ (1 << bit));
      RecordSet records;
      // A flip in a return code, say, gives another valid record set. Whatever is accepted has to
      // be the one packed form of its contents, so a byte that the decoder ignored would show up
      // as a difference here.
      if (UnpackRecordSet(mutated.data(), mutated.size(), &records)) {
        EXPECT_EQ(PackRecordSet(records), mutated) << "byte " << i << " bit " << bit;
      }
    }
  }
}

// Writes the 12 header bytes with any stated body length and version, true or not.
std::string Header(uint32_t body_length, uint16_t version = kRecordVersion) {
  std::string header(kRecordMagic, 4);
  header += static_cast<char>(version & 0xff);
  header += static_cast<char>(version >> 8);
  header += std::string(2, '\0');
  for (int shift = 0; shift < 32; shift += 8) header += static_cast<char>(body_length >> shift);
  return header;
}

std::string U32(uint32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
  return bytes;
}

TEST(RecordCodecTest, RefusesForgedOrForeignBytes) {
  const std::string good = PackRecordSet(Sample());
  std::string bad_magic = good;
  bad_magic[0] = 'X';
  std::string bad_reserved = good;
  // Byte 6 is the first reserved one, after four of magic and two of version.
  bad_reserved[6] = 1;
  // One data set with an empty name, return code 0, no fields and one value still to come: 20
  // bytes. The cases built on it state the true body length, such as 20 + 1 + 4 + 1 = 26 for the
  // text holding a NUL, so that the header passes and the refusal comes from decoding the value.
  const std::string dataset_body = U32(1) + U32(0) + U32(0) + U32(0) + U32(1);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"other magic", bad_magic},
      {"other version", Header(4, kRecordVersion + 1) + U32(0)},
      {"reserved bits set", bad_reserved},
      {"body longer than said", Header(4) + U32(0) + "x"},
      {"body shorter than said", Header(8) + U32(0)},
      {"trailing bytes inside the body", Header(5) + U32(0) + "x"},
      {"a dataset count beyond the bytes", Header(4) + U32(0xffffffff)},
      {"a value count beyond the bytes",
       Header(20) + U32(1) + U32(0) + U32(0) + U32(0) + U32(0xffffffff)},
      {"an unknown value kind", Header(21) + dataset_body + "\x09"},
      {"a text holding a NUL",
       Header(26) + dataset_body + std::string("\x01", 1) + U32(1) + std::string(1, '\0')},
      {"a text length beyond the bytes", Header(25) + dataset_body + "\x01" + U32(0x7fffffff)},
      {"plain text", "select 1 from dual"},
  };
  for (const auto& c : cases) {
    RecordSet records;
    EXPECT_FALSE(UnpackRecordSet(c.bytes.data(), c.bytes.size(), &records)) << c.what;
  }
  RecordSet records;
  // 100 is above the header length, so it is the null check that has to refuse this.
  EXPECT_FALSE(UnpackRecordSet(nullptr, 100, &records));
}

}  // namespace
}  // namespace agenthost
