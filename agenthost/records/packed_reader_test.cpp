/*
 * Exercises the reader over bytes made by PackRecordSet: reading values across kinds, moving past
 * the end, asking for what is not there, refusing foreign bytes and being given back. The shared
 * rows come from PackedRows.
 */
#include "agenthost/records/packed_reader.h"

#include <gtest/gtest.h>

#include "agenthost/records/record_codec.h"

namespace agenthost {
namespace {

// Seven values over four fields make two rows, the last one value short. The empty data set behind
// them must not show through the reader.
std::string PackedRows() {
  Dataset dataset;
  dataset.fields = {{"SID", 'I', 255, 4},
                    {"USERNAME", 'S', 30, 0},
                    {"SERIAL#", 'S', 255, 4},
                    {"BLOB", 'R', 8, 0}};
  dataset.values = {
      Value::Integer(42), Value::Text("SCOTT"), Value::Text("7"), Value::Raw(std::string("\0z", 2)),
      Value::Integer(-3), Value::NoText(),      Value::Text("x7")};  // short last row
  RecordSet records;
  records.datasets = {dataset, Dataset()};
  return PackRecordSet(records);
}

TEST(PackedReaderTest, StandsOnTheFirstRowAndReadsByNameWithoutRegardToCase) {
  const std::string packed = PackedRows();
  auto reader = PackedReader::Open(packed);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->ColumnCount(), 4);
  EXPECT_STREQ(reader->ColumnName(2), "SERIAL#");
  EXPECT_EQ(reader->ColumnType(3), 'R');
  EXPECT_EQ(reader->ColumnWidth(1), 30);
  EXPECT_EQ(reader->ColumnScale(1), 0);
  EXPECT_FALSE(reader->IsEmpty());
  EXPECT_FALSE(reader->IsEof());

  EXPECT_EQ(reader->GetInteger("serial#"), 7) << "a text that is an integer";
  EXPECT_STREQ(reader->GetString("sid"), "42") << "an integer as its text";
  EXPECT_STREQ(reader->StringAt(1), "SCOTT");
  int length = -1;
  const void* raw = reader->RawAt(3, &length);
  // The value starts with a zero byte, so it is compared by length; as a C string it would look
  // empty.
  EXPECT_EQ(std::string(static_cast<const char*>(raw), length), std::string("\0z", 2));

  reader->Next();
  // The short row still counts as a row, so the end is not reached yet.
  EXPECT_FALSE(reader->IsEof());
  EXPECT_EQ(reader->GetInteger("sid"), -3);
  EXPECT_EQ(reader->GetString("username"), nullptr) << "added as no text";
  EXPECT_EQ(reader->GetInteger("serial#"), 0) << "not a whole integer";
  EXPECT_EQ(reader->RawAt(3, &length), nullptr) << "beyond the short row";
  // The length is set to 0 along with the nullptr, overwriting the 2 left by the earlier read.
  EXPECT_EQ(length, 0);

  reader->Next();
  EXPECT_TRUE(reader->IsEof());
  // A second step past the end must leave the reader at the end.
  reader->Next();
  EXPECT_TRUE(reader->IsEof());
  EXPECT_EQ(reader->GetString("sid"), nullptr);

  // The packet is the whole original, whatever row the reader stands on.
  EXPECT_EQ(std::string(static_cast<const char*>(reader->PacketBuffer()), reader->PacketLength()),
            packed);
}

TEST(PackedReaderTest, AbsentNamesIndexesAndRowsGiveNothingWithoutFailing) {
  RecordSet records;
  records.datasets.resize(1);
  // The field is declared but has no values, so even its own name reads as 0.
  records.datasets[0].fields = {{"serial#", 'I', 255, 4}};
  auto reader = PackedReader::Open(PackRecordSet(records));
  ASSERT_NE(reader, nullptr);
  EXPECT_TRUE(reader->IsEmpty());
  EXPECT_TRUE(reader->IsEof());
  EXPECT_EQ(reader->GetInteger("serial#"), 0);
  EXPECT_EQ(reader->GetInteger("missing"), 0);
  EXPECT_EQ(reader->GetString(nullptr), nullptr);
  EXPECT_EQ(reader->ColumnName(-1), nullptr);
  EXPECT_EQ(reader->ColumnType(1), '\0');
  EXPECT_EQ(reader->StringAt(5), nullptr);
  // A caller may pass no place for the length.
  EXPECT_EQ(reader->RawAt(0, nullptr), nullptr);

  // No data sets at all is still a valid record set, so Open must succeed here, unlike with the
  // foreign bytes in the next test.
  auto nothing = PackedReader::Open(PackRecordSet(RecordSet()));
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(nothing->ColumnCount(), 0);
  EXPECT_TRUE(nothing->IsEof());
}

TEST(PackedReaderTest, RefusesBytesThatAreNoRecordSet) {
  EXPECT_EQ(PackedReader::Open("not a record set"), nullptr);
  EXPECT_EQ(PackedReader::Open(""), nullptr);
}

TEST(PackedReaderTest, IsGivenBackOnlyInTheWayItWasBooked) {
  // Declared before the reader, so it is destroyed after it and outlives the handout that points
  // to it.
  ObjectLedger ledger;
  auto reader =
      PackedReader::Open(PackedRows(), Handout::Booked(&ledger, "reader", GiveBack::kRelease));
  // Giving it back the wrong way leaves two problems: the expected Release has not come, and a
  // Destroy has.
  reader->Destroy();
  EXPECT_EQ(ledger.Problems(),
            (std::vector<std::string>{"reader #0 given back 0 times with Release",
                                      "reader #0 given back with Destroy instead of Release"}));
  reader->Release();
  // The Release settles the first problem, but the wrong Destroy stays on record.
  EXPECT_EQ(ledger.Problems().size(), 1u);
}

}  // namespace
}  // namespace agenthost
