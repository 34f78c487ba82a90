#ifndef DOVIN_FUZZ_FUZZ_INPUT_H_
#define DOVIN_FUZZ_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace dovin::fuzz {

// A fuzz input read front to back as a script, so that seeds can be written
// by a generator that mirrors it (FuzzOutput). Past the end every number
// reads as 0 and every byte run as empty.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), left_(size) {}

  bool empty() const { return left_ == 0; }
  uint8_t Byte();
  // Little-endian.
  uint16_t U16();
  int32_t Int();
  // A 16-bit length, then that many bytes (fewer when the input ends).
  std::string Bytes();
  // Bytes() as a C string sees them: up to the first NUL.
  std::string Text();

 private:
  const uint8_t* data_;
  size_t left_;
};

// Writes what FuzzInput reads.
class FuzzOutput {
 public:
  void Byte(uint8_t value) { out_.push_back(static_cast<char>(value)); }
  void U16(uint16_t value);
  void Int(int32_t value);
  void Bytes(const std::string& bytes);
  void Text(const std::string& text) { Bytes(text); }

  const std::string& bytes() const { return out_; }

 private:
  std::string out_;
};

}  // namespace dovin::fuzz

#endif  // DOVIN_FUZZ_FUZZ_INPUT_H_
