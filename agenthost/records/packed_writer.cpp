/*
 * Collects fields and values into a record set and packs it on demand. Adding calls work on the
 * last data set, and NewDataset appends the next one. Each call from the plug-in runs its work
 * inside Guarded with its own ErrnoGuard, and misuse is reported through the handout. Buffer and
 * ToReader pack what is there at that moment, and building can go on afterwards.
 */
#include "agenthost/records/packed_writer.h"

#include <cstdlib>
#include <cstring>

#include "agenthost/boundary/errno_guard.h"
#include "agenthost/boundary/host_guard.h"
#include "agenthost/records/record_codec.h"

namespace agenthost {
namespace {

std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

PackedWriter::PackedWriter(Handout handout) : handout_(std::move(handout)) {
  // current() takes the last data set without checking, so there must be one from the start.
  records_.datasets.emplace_back();
}

void PackedWriter::Release() {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    handout_.GiveBack(GiveBack::kRelease);
  });
}

void PackedWriter::Begin() {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    Reset();
  });
}

void PackedWriter::Reset() {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    // Replaces the contents with one fresh data set instead of clearing them, again for current().
    // Readers from ToReader are untouched, since they hold their own copies.
    records_.datasets.assign(1, Dataset());
  });
}

void PackedWriter::NewDataset(const char* name, int return_code) {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    Dataset dataset;
    dataset.name = TextOrEmpty(name);
    dataset.return_code = return_code;
    // The unnamed data set from the start stays in front even if nothing was added to it.
    records_.datasets.push_back(std::move(dataset));
  });
}

void PackedWriter::SetDatasetName(const char* name) {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    current().name = TextOrEmpty(name);
  });
}

void PackedWriter::AddField(const char* name, char type, int width, int scale) {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    // Values are stored in one flat list and cut into rows by the number of fields, so a late
    // field shifts them: four values are two rows of two fields, but with a third field one full
    // row and a short one.
    if (!current().values.empty()) {
      handout_.Fault("field " + TextOrEmpty(name) + " declared after values");
    }
    current().fields.push_back({TextOrEmpty(name), type, width, scale});
  });
}

void PackedWriter::AddString(const char* value) {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    AddValue(value != nullptr ? Value::Text(value) : Value::NoText());
  });
}

void PackedWriter::AddInteger(int value) {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    AddValue(Value::Integer(value));
  });
}

void PackedWriter::AddRaw(const void* data, int length) {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    if (length < 0 || (data == nullptr && length > 0)) {
      handout_.Fault("AddRaw with " + std::to_string(length) + " bytes at " +
                     (data ? "data" : "no data") + ", kept as no bytes");
      // A value is added even for bad arguments, because leaving it out would move the row's later
      // values under the wrong fields.
      AddValue(Value::Raw(""));
      return;
    }
    AddValue(Value::Raw(std::string(static_cast<const char*>(data), length)));
  });
}

void PackedWriter::AddValue(Value value) {
  if (current().fields.empty()) handout_.Fault("value added to a data set without fields");
  current().values.push_back(std::move(value));
}

void PackedWriter::End() {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    // Only a writer of the plug-in's own is finished by the plug-in.
    if (!handout_.booked()) handout_.Fault("End called");
  });
}

void* PackedWriter::Buffer() {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<void*>(nullptr), [&]() -> void* {
    const std::string packed = PackRecordSet(records_);
    // The caller owns this buffer and must release it with free, as it does not come from new.
    void* buffer = std::malloc(packed.size());
    if (buffer == nullptr) {
      guard.SystemFailed(errno);
      return nullptr;
    }
    std::memcpy(buffer, packed.data(), packed.size());
    return buffer;
  });
}

dovin::RecordReader* PackedWriter::ToReader() {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<dovin::RecordReader*>(nullptr), [&]() -> dovin::RecordReader* {
    // The reader gets a packed copy, so later adds or a Reset do not change it. Holding it by
    // unique_ptr keeps pointers returned earlier valid when the vector grows.
    readers_.push_back(
        PackedReader::Open(PackRecordSet(records_), handout_.Lend("reader of ToReader")));
    return readers_.back().get();
  });
}

}  // namespace agenthost
