// The host's packed record format. Arbitrary bytes go to OpenReader and
// whatever it opens is read as a plug-in reads it; the same bytes, read as a
// recipe, give record sets that are written with the host's writer, packed,
// opened again and must read back as written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "agenthost/boundary/object_ledger.h"
#include "agenthost/records/record_codec.h"
#include "agenthost/records/record_pack_service.h"
#include "agenthost/records/record_set.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/record_recipe.h"
#include "host/record_reader.h"
#include "host/record_writer.h"

namespace dovin::fuzz {
namespace {

using agenthost::Value;

// Every byte a reader hands out is read, so that one past its end shows.
volatile size_t sink;

// strlen runs to the terminating NUL, so a text that lacks one is read past its end, where a
// sanitizer can see it. Null stands for an absent text. Adding to the volatile sink keeps the
// reads from being optimised away.
void Touch(const char* text) {
  if (text != nullptr) sink = sink + std::strlen(text);
}

void Touch(const void* data, int length) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // A null pointer or a length of zero or less reads nothing.
  for (int i = 0; bytes != nullptr && i < length; ++i) sink = sink + bytes[i];
}

// Callers release their readers and writers first, so that the ledger is judged after the last
// object has gone back.
void CheckBalanced(const agenthost::ObjectLedger& ledger) {
  for (const std::string& problem : ledger.Problems()) DOVIN_FUZZ_CHECK(false, problem);
}

// Each field of each row, by index and by name, as the library reads them.
void ReadAll(RecordReader* reader) {
  const int count = reader->ColumnCount();
  for (int i = 0; i < count; ++i) {
    Touch(reader->ColumnName(i));
    reader->ColumnType(i);
    reader->ColumnWidth(i);
    reader->ColumnScale(i);
  }
  // The results of this and the column getters above are dropped; the calls are made for the
  // memory they touch.
  reader->IsEmpty();
  Touch(reader->PacketBuffer(), reader->PacketLength());
  for (; !reader->IsEof(); reader->Next()) {
    for (int i = 0; i < count; ++i) {
      if (reader->ColumnType(i) == 'R') {
        int length = 0;
        Touch(reader->RawAt(i, &length), length);
      } else {
        Touch(reader->StringAt(i));
      }
      // Looked up by name for every column type, raw ones included, with whatever names the bytes
      // held, so empty or repeated names get here too.
      Touch(reader->GetString(reader->ColumnName(i)));
      reader->GetInteger(reader->ColumnName(i));
    }
  }
}

void OpenArbitraryBytes(const uint8_t* data, size_t size) {
  agenthost::ObjectLedger ledger;
  agenthost::RecordPackService pack(&ledger);
  RecordReader* reader = pack.OpenReader(data, static_cast<int>(size));
  // The ordinary outcome for malformed bytes, not a failure.
  if (reader == nullptr) return;
  ReadAll(reader);
  reader->Release();
  CheckBalanced(ledger);

  // One record set has one packed form: what opened must pack to the same bytes.
  agenthost::RecordSet records;
  // OpenReader and UnpackRecordSet must agree: bytes that one opens may not be refused by the
  // other.
  DOVIN_FUZZ_CHECK(agenthost::UnpackRecordSet(data, size, &records), "opened, so it unpacks");
  DOVIN_FUZZ_CHECK(agenthost::PackRecordSet(records) ==
                       std::string(reinterpret_cast<const char*>(data), size),
                   "packs back to the bytes it came from");
}

void Write(const agenthost::RecordSet& records, RecordWriter* writer) {
  bool first = true;
  for (const agenthost::Dataset& dataset : records.datasets) {
    // The first data set is only named, not started with NewDataset, and its return code is not
    // written. That loses nothing, as the recipe reads a return code only for the later ones.
    if (first) {
      writer->SetDatasetName(dataset.name.c_str());
    } else {
      writer->NewDataset(dataset.name.c_str(), dataset.return_code);
    }
    first = false;
    for (const agenthost::Field& field : dataset.fields) {
      writer->AddField(field.name.c_str(), field.type, field.width, field.scale);
    }
    // No row marks are written; rows follow from the number of fields. With three fields, the
    // fourth value starts the second row.
    for (const Value& value : dataset.values) {
      switch (value.kind) {
        case Value::kInteger:
          writer->AddInteger(value.integer);
          break;
        case Value::kText:
          // Passed as a C string, which would end at an inner NUL. Recipe texts have none, since
          // FuzzInput::Text cuts there.
          writer->AddString(value.bytes.c_str());
          break;
        case Value::kNoText:
          writer->AddString(nullptr);
          break;
        case Value::kRaw:
          // Raw values go with an explicit length, so they may hold NUL bytes.
          writer->AddRaw(value.bytes.data(), static_cast<int>(value.bytes.size()));
          break;
      }
    }
  }
}

// The length of what Buffer packed, from its header.
size_t PackedLength(const void* buffer) {
  const auto* header = static_cast<const unsigned char*>(buffer);
  uint32_t body = 0;
  // Bytes 8 to 11 hold the body length, lowest byte first: 2c 01 00 00 gives 300, and the header
  // length is added to that.
  for (int i = 0; i < 4; ++i) body |= static_cast<uint32_t>(header[8 + i]) << (8 * i);
  return agenthost::kRecordHeaderLength + body;
}

// The reader stands on the first data set as written, row by row.
void CheckReads(const agenthost::Dataset& written, RecordReader* reader) {
  const int count = static_cast<int>(written.fields.size());
  DOVIN_FUZZ_CHECK(reader->ColumnCount() == count, "field count");
  for (int i = 0; i < count; ++i) {
    const agenthost::Field& field = written.fields[i];
    // Null is ruled out first, because comparing a std::string with a null pointer is undefined.
    DOVIN_FUZZ_CHECK(reader->ColumnName(i) != nullptr && reader->ColumnName(i) == field.name && reader->ColumnType(i) == field.type &&
                         reader->ColumnWidth(i) == field.width &&
                         reader->ColumnScale(i) == field.scale,
                     "field " + std::to_string(i));
  }
  const size_t rows = written.RowCount();
  DOVIN_FUZZ_CHECK((reader->IsEmpty() != 0) == (rows == 0), "IsEmpty");
  for (size_t row = 0; row < rows; ++row) {
    DOVIN_FUZZ_CHECK(!reader->IsEof(), "row " + std::to_string(row) + " is there");
    for (int i = 0; i < count; ++i) {
      const Value* value = written.At(row, i);
      const char* text = reader->StringAt(i);
      const std::string where = "row " + std::to_string(row) + " field " + std::to_string(i);
      // The value is null where the row holds nothing for this field, which must look the same to
      // the reader as an absent text.
      if (value == nullptr || value->kind == Value::kNoText) {
        DOVIN_FUZZ_CHECK(text == nullptr, where + " reads as absent");
      } else if (value->kind == Value::kInteger) {
        // An integer must be readable as text too: -5 reads as "-5".
        DOVIN_FUZZ_CHECK(text != nullptr && text == std::to_string(value->integer),
                         where + " reads as its decimal text");
      } else if (value->kind == Value::kText) {
        DOVIN_FUZZ_CHECK(text != nullptr && text == value->bytes, where + " reads as written");
      } else {
        int length = 0;
        const void* bytes = reader->RawAt(i, &length);
        // The length is tested before memcmp, so that an empty value never passes a pointer that
        // may be null.
        DOVIN_FUZZ_CHECK(length == static_cast<int>(value->bytes.size()) &&
                             (length == 0 || std::memcmp(bytes, value->bytes.data(), length) == 0),
                         where + " reads as the bytes written");
      }
    }
    reader->Next();
  }
  DOVIN_FUZZ_CHECK(reader->IsEof(), "no row past the last");
}

// Checks one packed buffer in two ways: unpacked whole by the codec, and read row by row through a
// reader as a plug-in would.
void RoundTrip(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const agenthost::RecordSet written = ReadRecordRecipe(&in);
  agenthost::ObjectLedger ledger;
  agenthost::RecordPackService pack(&ledger);
  RecordWriter* writer = pack.CreateWriter(2);
  writer->Begin();
  Write(written, writer);
  writer->End();
  void* buffer = writer->Buffer();
  DOVIN_FUZZ_CHECK(buffer != nullptr, "Buffer");
  // Buffer returns only a pointer, so the length has to come from the packed header.
  const size_t length = PackedLength(buffer);

  agenthost::RecordSet unpacked;
  DOVIN_FUZZ_CHECK(agenthost::UnpackRecordSet(buffer, length, &unpacked) && unpacked == written,
                   "every data set reads back as written");
  RecordReader* reader = pack.OpenReader(buffer, static_cast<int>(length));
  DOVIN_FUZZ_CHECK(reader != nullptr, "OpenReader opens what Buffer packed");
  // front() is valid because a recipe always yields at least one data set.
  CheckReads(written.datasets.front(), reader);
  reader->Release();
  // The buffer is the caller's to free, and goes only after the reader opened on it has been
  // released.
  std::free(buffer);
  writer->Release();
  CheckBalanced(ledger);
}

}  // namespace
}  // namespace dovin::fuzz

// Every input takes both paths, so packed bytes and recipes can share one corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dovin::fuzz::OpenArbitraryBytes(data, size);
  dovin::fuzz::RoundTrip(data, size);
  return 0;
}
