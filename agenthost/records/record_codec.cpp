/*
 * Turns a RecordSet into one run of bytes and back. Encoder appends to a string it owns; Decoder
 * walks over bytes it does not own and returns false on failure, after which its position is not
 * to be relied on. PackRecordSet with EncodeValue and UnpackRecordSet with DecodeDataset and
 * DecodeValue must handle the same items in the same order, as nothing in the bytes but the kind
 * of a value tells what comes next. A change to one side needs the same change to the other.
 */
#include "agenthost/records/record_codec.h"

#include <cstring>

namespace agenthost {
namespace {

// Smallest encodings, which bound every count against the bytes left so
// that a forged count cannot make the reader allocate without end.
constexpr size_t kMinDataset = 4 + 4 + 4 + 4;
constexpr size_t kMinField = 4 + 1 + 4 + 4;
// A kNoText value is its kind byte and nothing more.
constexpr size_t kMinValue = 1;

class Encoder {
 public:
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(v & 0xff);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    // Lowest byte first: 0x0102 goes out as 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) U8((v >> shift) & 0xff);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Bytes(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    out_ += s;
  }
  std::string& out() { return out_; }

 private:
  std::string out_;
};

class Decoder {
 public:
  Decoder(const unsigned char* data, size_t length) : p_(data), left_(length) {}

  bool U8(uint8_t* v) {
    if (left_ < 1) return false;
    *v = *p_++;
    --left_;
    return true;
  }
  bool U16(uint16_t* v) {
    uint8_t lo, hi;
    if (!U8(&lo) || !U8(&hi)) return false;
    *v = static_cast<uint16_t>(lo | (hi << 8));
    return true;
  }
  bool U32(uint32_t* v) {
    // Checked before anything is read, so the loop can index p_[0] to p_[3], and a short input
    // leaves p_ and left_ as they were.
    if (left_ < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(p_[i]) << (8 * i);
    p_ += 4;
    left_ -= 4;
    return true;
  }
  bool I32(int32_t* v) {
    uint32_t u;
    if (!U32(&u)) return false;
    *v = static_cast<int32_t>(u);
    return true;
  }
  bool Bytes(std::string* s) {
    uint32_t size;
    // Comparing the stated size with left_ before the assign keeps the copy inside the input.
    if (!U32(&size) || size > left_) return false;
    s->assign(reinterpret_cast<const char*>(p_), size);
    p_ += size;
    left_ -= size;
    return true;
  }
  // A text must come back as the same C string that was added.
  bool Text(std::string* s) { return Bytes(s) && s->find('\0') == std::string::npos; }
  // Divides rather than multiplies, so a huge count cannot overflow the check. With 30 bytes left
  // and a smallest field of 13, 30 / 13 allows 2 fields, and a count of 3 is refused before any
  // resize.
  bool Count(size_t smallest, uint32_t* count) { return U32(count) && *count <= left_ / smallest; }
  size_t left() const { return left_; }

 private:
  const unsigned char* p_;
  size_t left_;
};

void EncodeValue(const Value& value, Encoder* e) {
  e->U8(value.kind);
  switch (value.kind) {
    case Value::kInteger:
      e->I32(value.integer);
      break;
    case Value::kText:
    case Value::kRaw:
      e->Bytes(value.bytes);
      break;
    case Value::kNoText:
      break;
  }
}

bool DecodeValue(Decoder* d, Value* value) {
  // Kept as a plain byte until a case matches, so a number that is no Kind reaches the final
  // return false.
  uint8_t kind;
  if (!d->U8(&kind)) return false;
  switch (kind) {
    case Value::kInteger:
      *value = Value::Integer(0);
      return d->I32(&value->integer);
    case Value::kText:
      *value = Value::Text("");
      return d->Text(&value->bytes);
    case Value::kRaw:
      *value = Value::Raw("");
      return d->Bytes(&value->bytes);
    case Value::kNoText:
      *value = Value::NoText();
      return true;
  }
  return false;
}

// May leave dataset half filled when it returns false; UnpackRecordSet passes in part of a local
// record set and drops it.
bool DecodeDataset(Decoder* d, Dataset* dataset) {
  uint32_t count;
  if (!d->Text(&dataset->name) || !d->I32(&dataset->return_code)) return false;
  if (!d->Count(kMinField, &count)) return false;
  dataset->fields.resize(count);
  for (Field& field : dataset->fields) {
    uint8_t type;
    if (!d->Text(&field.name) || !d->U8(&type) || !d->I32(&field.width) || !d->I32(&field.scale)) {
      return false;
    }
    field.type = static_cast<char>(type);
  }
  if (!d->Count(kMinValue, &count)) return false;
  dataset->values.resize(count);
  for (Value& value : dataset->values) {
    if (!DecodeValue(d, &value)) return false;
  }
  return true;
}

}  // namespace

std::string PackRecordSet(const RecordSet& records) {
  // The body is built first because the header states its length. An empty record set has a 4-byte
  // body, the zero count, and packs to 16 bytes.
  Encoder body;
  body.U32(static_cast<uint32_t>(records.datasets.size()));
  for (const Dataset& dataset : records.datasets) {
    body.Bytes(dataset.name);
    body.I32(dataset.return_code);
    body.U32(static_cast<uint32_t>(dataset.fields.size()));
    for (const Field& field : dataset.fields) {
      body.Bytes(field.name);
      body.U8(static_cast<uint8_t>(field.type));
      body.I32(field.width);
      body.I32(field.scale);
    }
    body.U32(static_cast<uint32_t>(dataset.values.size()));
    for (const Value& value : dataset.values) EncodeValue(value, &body);
  }
  Encoder packed;
  packed.out().append(kRecordMagic, sizeof kRecordMagic);
  packed.U16(kRecordVersion);
  packed.U16(0);
  packed.U32(static_cast<uint32_t>(body.out().size()));
  packed.out() += body.out();
  // out() returns a reference, so without the move the whole string would be copied.
  return std::move(packed.out());
}

bool UnpackRecordSet(const void* data, size_t length, RecordSet* records) {
  if (data == nullptr || length < kRecordHeaderLength) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (std::memcmp(bytes, kRecordMagic, sizeof kRecordMagic) != 0) return false;
  Decoder d(bytes + sizeof kRecordMagic, length - sizeof kRecordMagic);
  uint16_t version, reserved;
  uint32_t body_length;
  if (!d.U16(&version) || !d.U16(&reserved) || !d.U32(&body_length)) return false;
  // d.left() is now exactly what follows the header, so both missing and surplus bytes are refused
  // here.
  if (version != kRecordVersion || reserved != 0 || body_length != d.left()) return false;

  RecordSet unpacked;
  uint32_t count;
  if (!d.Count(kMinDataset, &count)) return false;
  unpacked.datasets.resize(count);
  for (Dataset& dataset : unpacked.datasets) {
    if (!DecodeDataset(&d, &dataset)) return false;
  }
  // Bytes inside the stated body that no data set used up also mean refusal; the caller's record
  // set is written only past this point.
  if (d.left() != 0) return false;
  *records = std::move(unpacked);
  return true;
}

}  // namespace agenthost
