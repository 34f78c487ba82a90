/*
 * Serves the first data set of a packed record set as a cursor over its rows. Open decodes the
 * bytes once and keeps both the decoded data and the packed original, which PacketBuffer hands
 * out. Reads by name turn the name into an index, and ValueAt joins that index with the current
 * row, which only Next moves. The text and byte pointers handed out point into the reader's own
 * members, so they stay valid across Next and for as long as the reader lives.
 */
#include "agenthost/records/packed_reader.h"

#include <strings.h>

#include "agenthost/boundary/errno_guard.h"
#include "agenthost/boundary/host_guard.h"
#include "agenthost/records/record_codec.h"
#include "agenthost/text/integer_text.h"

namespace agenthost {
namespace {

// Booking may allocate, which must neither throw through the plug-in nor
// leave it an error to report.
template <typename Book>
void BookRead(ParameterReads* reads, Book&& book) noexcept {
  if (reads == nullptr) return;
  ErrnoGuard guard;
  Guarded(guard, [&] { book(*reads); });
}

}  // namespace

std::unique_ptr<PackedReader> PackedReader::Open(std::string packed, Handout handout) {
  RecordSet records;
  if (!UnpackRecordSet(packed.data(), packed.size(), &records)) return nullptr;
  // A record set without data sets still opens, as a reader with no columns and no rows. Data sets
  // after the first can be reached only through the packed bytes.
  Dataset first = records.datasets.empty() ? Dataset() : std::move(records.datasets.front());
  return std::unique_ptr<PackedReader>(
      new PackedReader(std::move(packed), std::move(first), std::move(handout)));
}

PackedReader::PackedReader(std::string packed, Dataset dataset, Handout handout)
    : packed_(std::move(packed)), dataset_(std::move(dataset)), handout_(std::move(handout)) {
  // The texts are made up front so that TextAt can return a pointer that outlasts the call. There
  // is a slot for every value, empty for other kinds, so that both vectors share one index.
  integer_texts_.resize(dataset_.values.size());
  for (size_t i = 0; i < dataset_.values.size(); ++i) {
    if (dataset_.values[i].kind == Value::kInteger) {
      integer_texts_[i] = std::to_string(dataset_.values[i].integer);
    }
  }
}

const Field* PackedReader::FieldAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= dataset_.fields.size()) return nullptr;
  return &dataset_.fields[index];
}

int PackedReader::IndexOf(const char* name) const {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < dataset_.fields.size(); ++i) {
    // Case is ignored, and of several fields with the same name the first wins.
    if (strcasecmp(dataset_.fields[i].name.c_str(), name) == 0) return static_cast<int>(i);
  }
  return -1;
}

const Value* PackedReader::ValueAt(int index) const {
  // An unknown name arrives here as -1 from IndexOf and ends as nullptr like any other index out
  // of range.
  if (FieldAt(index) == nullptr) return nullptr;
  return dataset_.At(row_, index);
}

const char* PackedReader::TextAt(int index) const {
  const Value* value = ValueAt(index);
  if (value == nullptr) return nullptr;
  switch (value->kind) {
    case Value::kInteger:
      // The value lies inside dataset_.values, so the pointer difference is its index there and in
      // integer_texts_.
      return integer_texts_[value - dataset_.values.data()].c_str();
    case Value::kText:
      return value->bytes.c_str();
    case Value::kNoText:
    case Value::kRaw:
      return nullptr;
  }
  return nullptr;
}

void PackedReader::Release() {
  // Giving back only informs the handout; the reader itself is freed by whoever holds its
  // unique_ptr.
  ErrnoGuard guard;
  Guarded(guard, [&] {
    handout_.GiveBack(GiveBack::kRelease);
  });
}

void PackedReader::Destroy() {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    handout_.GiveBack(GiveBack::kDestroy);
  });
}

int PackedReader::ColumnCount() { return static_cast<int>(dataset_.fields.size()); }

const char* PackedReader::ColumnName(int index) {
  const Field* field = FieldAt(index);
  return field ? field->name.c_str() : nullptr;
}

char PackedReader::ColumnType(int index) {
  const Field* field = FieldAt(index);
  return field ? field->type : '\0';
}

int PackedReader::ColumnScale(int index) {
  const Field* field = FieldAt(index);
  return field ? field->scale : 0;
}

int PackedReader::ColumnWidth(int index) {
  const Field* field = FieldAt(index);
  return field ? field->width : 0;
}

const char* PackedReader::StringAt(int index) {
  // Booked before the lookup, so a read of an absent index is booked as well.
  BookRead(reads_, [&](ParameterReads& reads) { reads.Indexed(index); });
  return TextAt(index);
}

const char* PackedReader::GetString(const char* name) {
  BookRead(reads_, [&](ParameterReads& reads) {
    reads.Named(name, ParameterReads::How::kGetString);
  });
  return TextAt(IndexOf(name));
}

int PackedReader::GetInteger(const char* name) {
  BookRead(reads_, [&](ParameterReads& reads) {
    reads.Named(name, ParameterReads::How::kGetInteger);
  });
  const Value* value = ValueAt(IndexOf(name));
  if (value == nullptr) return 0;
  int32_t number = 0;
  if (value->kind == Value::kInteger) return value->integer;
  // The text "7" gives 7, while "x7" falls through to 0, so a caller cannot tell an unusable value
  // from a real zero.
  if (value->kind == Value::kText && ParseInt32(value->bytes, &number)) return number;
  return 0;
}

const void* PackedReader::RawAt(int index, int* length) {
  BookRead(reads_, [&](ParameterReads& reads) { reads.Indexed(index); });
  const Value* value = ValueAt(index);
  // A text may be read as its bytes too, but an integer may not. An empty value gives a non-null
  // pointer with length 0, whereas an absent one gives nullptr.
  const bool bytes =
      value != nullptr && (value->kind == Value::kRaw || value->kind == Value::kText);
  if (length != nullptr) *length = bytes ? static_cast<int>(value->bytes.size()) : 0;
  return bytes ? value->bytes.data() : nullptr;
}

void PackedReader::Next() {
  // Stopping at the row count makes further calls at the end harmless.
  if (row_ < dataset_.RowCount()) ++row_;
}

int PackedReader::IsEof() { return row_ >= dataset_.RowCount() ? 1 : 0; }

// Looks at the whole data set, not the position: after the last row IsEof is 1 while this is still
// 0.
int PackedReader::IsEmpty() { return dataset_.RowCount() == 0 ? 1 : 0; }

const void* PackedReader::PacketBuffer() {
  BookRead(reads_, [](ParameterReads& reads) { reads.PacketTaken(); });
  return packed_.data();
}

int PackedReader::PacketLength() {
  BookRead(reads_, [](ParameterReads& reads) { reads.PacketTaken(); });
  return static_cast<int>(packed_.size());
}

}  // namespace agenthost
