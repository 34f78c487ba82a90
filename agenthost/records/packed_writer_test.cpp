/*
 * Checks PackedWriter by two routes: what it holds, through records(), and what it hands out,
 * through Buffer() and ToReader(). The codec turns a handed-out buffer back into a RecordSet, so
 * the first two tests cover the writer and its packing together. The last two tests attach an
 * ObjectLedger and look at what the writer books there: give-backs that do or do not balance, and
 * faults in the order of the calls that caused them.
 */
#include "agenthost/records/packed_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "agenthost/records/record_codec.h"

namespace agenthost {
namespace {

// Takes the length from a second packing of records(), as Buffer() returns only a pointer.
// UnpackRecordSet demands the exact length, so this also fails if the buffer and records() differ
// in size. The buffer is the caller's to free with std::free.
RecordSet Unpacked(PackedWriter* writer) {
  void* buffer = writer->Buffer();
  const std::string packed = PackRecordSet(writer->records());
  RecordSet records;
  EXPECT_TRUE(UnpackRecordSet(buffer, packed.size(), &records));
  std::free(buffer);
  return records;
}

TEST(PackedWriterTest, TakesFieldsAtOnceAndKeepsEachValueAsAdded) {
  PackedWriter writer;
  writer.AddField("error_pathinfo", 'S', 255, 4);
  writer.AddField("error_no", 'S', 255, 4);
  writer.AddField("count", 'I', 255, 4);
  writer.AddField("assert", 'S', 255, 4);
  // The kinds cross the declared types: the integer 115 lands in the 'S' field error_no and the
  // text 12 in the 'I' field count. Both must come back in the kind they were added.
  writer.AddString("->PackResultSet()");
  writer.AddInteger(115);
  writer.AddString("12");
  writer.AddString(nullptr);

  const RecordSet records = Unpacked(&writer);
  ASSERT_EQ(records.datasets.size(), 1u);
  const Dataset& dataset = records.datasets[0];
  EXPECT_EQ(dataset.name, "");
  EXPECT_EQ(dataset.return_code, 0);
  ASSERT_EQ(dataset.fields.size(), 4u);
  EXPECT_EQ(dataset.fields[2], (Field{"count", 'I', 255, 4}));
  EXPECT_EQ(dataset.values,
            (std::vector<Value>{Value::Text("->PackResultSet()"), Value::Integer(115),
                                Value::Text("12"), Value::NoText()}));
}

TEST(PackedWriterTest, NamedDataSetsFollowOneAnother) {
  PackedWriter writer;
  writer.SetDatasetName("SHARABLE_MEMORY");
  writer.AddField("sql_text", 'S', 1000, 4);
  writer.NewDataset("PHYSICAL_READ", 0);
  writer.AddField("sql_text", 'S', 1000, 4);
  // The length is passed because the first byte is NUL and would end a C string at once.
  writer.AddRaw("\0\1", 2);
  writer.NewDataset("LOGIC_READ", 3);

  const RecordSet records = Unpacked(&writer);
  ASSERT_EQ(records.datasets.size(), 3u);
  EXPECT_EQ(records.datasets[0].name, "SHARABLE_MEMORY");
  EXPECT_EQ(records.datasets[1].name, "PHYSICAL_READ");
  EXPECT_EQ(records.datasets[1].values, std::vector<Value>{Value::Raw(std::string("\0\1", 2))});
  EXPECT_EQ(records.datasets[2].return_code, 3);
}

TEST(PackedWriterTest, ResetAndBeginDiscardEverything) {
  const std::pair<const char*, std::function<void(PackedWriter&)>> starts[] = {
      {"Reset", [](PackedWriter& w) { w.Reset(); }},
      {"Begin", [](PackedWriter& w) { w.Begin(); }},
  };
  for (const auto& [name, start] : starts) {
    PackedWriter writer;
    writer.SetDatasetName("SHARABLE_MEMORY");
    writer.AddField("a", 'S', 255, 4);
    writer.AddString("x");
    writer.NewDataset("PHYSICAL_READ", 0);
    writer.AddField("b", 'S', 255, 4);
    // Two data sets exist by now; a name, field or value that survived start would make the
    // comparison with the single unnamed data set fail.
    start(writer);
    writer.AddField("error_no", 'I', 255, 4);
    writer.AddInteger(-1);

    RecordSet expected;
    expected.datasets.resize(1);
    expected.datasets[0].fields = {{"error_no", 'I', 255, 4}};
    expected.datasets[0].values = {Value::Integer(-1)};
    EXPECT_EQ(writer.records(), expected) << name;
  }
}

TEST(PackedWriterTest, ToReaderReadsWhatWasWrittenAndBelongsToTheWriter) {
  ObjectLedger ledger;
  PackedWriter writer(Handout::Booked(&ledger, "writer", GiveBack::kRelease));
  writer.Begin();
  writer.AddField("waiting_session", 'I', 255, 4);
  writer.AddField("holding_session", 'I', 255, 4);
  writer.AddInteger(3);
  writer.AddInteger(7);
  writer.End();
  dovin::RecordReader* reader = writer.ToReader();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->GetInteger("HOLDING_SESSION"), 7);
  EXPECT_FALSE(reader->IsEof());
  std::free(writer.Buffer());
  // Giving back the writer alone balances the ledger, so the reader has no booking of its own;
  // releasing it as well tips the balance.
  writer.Release();
  EXPECT_TRUE(ledger.Balanced());

  reader->Release();
  EXPECT_FALSE(ledger.Balanced()) << "the reader of ToReader is the writer's";
}

TEST(PackedWriterTest, MisusesAreBookedAsFaults) {
  ObjectLedger ledger;
  PackedWriter reply(Handout::Borrowed(&ledger, "reply writer"));
  reply.AddInteger(1);                  // no field yet
  reply.AddField("late", 'S', 255, 4);  // after a value
  reply.AddRaw(nullptr, 5);
  reply.AddRaw("x", -1);
  reply.End();
  reply.Release();
  const std::vector<std::string> problems = ledger.Problems();
  // Five faults from the calls up to End and one from Release. The size is asserted first because
  // the indexing below relies on it.
  ASSERT_EQ(problems.size(), 6u);
  EXPECT_EQ(problems[0], "reply writer: value added to a data set without fields");
  EXPECT_EQ(problems[1], "reply writer: field late declared after values");
  EXPECT_EQ(problems[4], "reply writer: End called");
  EXPECT_EQ(problems[5], "reply writer: given back with Release, though only borrowed");
  // Bad raw values are kept as no bytes, not dropped.
  EXPECT_EQ(reply.records().datasets[0].values.size(), 3u);
}

}  // namespace
}  // namespace agenthost
