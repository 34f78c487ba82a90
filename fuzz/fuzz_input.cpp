/*
 * Turns a flat run of bytes into numbers and strings, and writes the same layout back. Reads share
 * one cursor, a pointer and a count that move together, so the order of calls is the format.
 */
#include "fuzz/fuzz_input.h"

namespace dovin::fuzz {

uint8_t FuzzInput::Byte() {
  if (left_ == 0) return 0;
  --left_;
  return *data_++;
}

uint16_t FuzzInput::U16() {
  // Read in its own statement, because the operands of | have no fixed order of evaluation.
  const uint16_t low = Byte();
  return static_cast<uint16_t>(low | (Byte() << 8));
}

int32_t FuzzInput::Int() {
  uint32_t value = 0;
  for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(Byte()) << shift;
  return static_cast<int32_t>(value);
}

std::string FuzzInput::Bytes() {
  size_t length = U16();
  if (length > left_) length = left_;
  std::string bytes(reinterpret_cast<const char*>(data_), length);
  data_ += length;
  left_ -= length;
  return bytes;
}

std::string FuzzInput::Text() {
  std::string text = Bytes();
  // Bytes after the NUL are dropped but already consumed.
  return text.substr(0, text.find('\0'));
}

void FuzzOutput::U16(uint16_t value) {
  Byte(value & 0xff);
  Byte(value >> 8);
}

void FuzzOutput::Int(int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) Byte((bits >> shift) & 0xff);
}

void FuzzOutput::Bytes(const std::string& bytes) {
  U16(static_cast<uint16_t>(bytes.size()));
  out_ += bytes;
}

}  // namespace dovin::fuzz
