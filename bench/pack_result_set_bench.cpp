// The copy of a result set of 14 text columns into a reply, once through the
// library's PackResultSet and once through the host's own loop over the same
// reader and writer; the ratio of the two is what the library adds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "agenthost/records/copy_records.h"
#include "agenthost/records/packed_reader.h"
#include "agenthost/records/packed_writer.h"
#include "agenthost/records/record_codec.h"
#include "agenthost/records/record_set.h"
#include "queries/pack_result_set.h"

namespace {

constexpr int kColumns = 14;

// Texts of the lengths a session listing has, most too long to be kept inline.
std::string PackedTexts(int rows) {
  agenthost::Dataset dataset;
  for (int column = 0; column < kColumns; ++column) {
    dataset.fields.push_back({"COLUMN_" + std::to_string(column), 'S', 255, 4});
  }
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::string text = "value " + std::to_string(row) + "." + std::to_string(column);
      dataset.values.push_back(agenthost::Value::Text(text + std::string(column * 3, 'x')));
    }
  }
  agenthost::RecordSet records;
  records.datasets.push_back(std::move(dataset));
  return agenthost::PackRecordSet(records);
}

using Copy = void (*)(dovin::RecordReader* reader, dovin::RecordWriter* writer);

// Only the copy is timed: a fresh reader and an emptied writer are set up
// with the clock stopped, and one copy before the first lets the writer's
// memory be in place, as in a host that has served calls before.
void MeasureCopy(benchmark::State& state, Copy copy) {
  const int rows = static_cast<int>(state.range(0));
  const std::string packed = PackedTexts(rows);
  agenthost::PackedWriter writer;
  std::unique_ptr<agenthost::PackedReader> reader = agenthost::PackedReader::Open(packed);
  copy(reader.get(), &writer);
  for (auto _ : state) {
    state.PauseTiming();
    reader = agenthost::PackedReader::Open(packed);
    writer.Reset();
    state.ResumeTiming();
    copy(reader.get(), &writer);
  }
  if (writer.records().datasets.back().values.size() != static_cast<size_t>(rows) * kColumns) {
    state.SkipWithError("the writer does not hold every value");
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

void BM_PackResultSet(benchmark::State& state) {
  MeasureCopy(state, [](dovin::RecordReader* reader, dovin::RecordWriter* writer) {
    dovin::PackResultSet(reader, writer);
  });
}

void BM_PackResultSetDirect(benchmark::State& state) { MeasureCopy(state, agenthost::CopyRecords); }

BENCHMARK(BM_PackResultSet)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_PackResultSetDirect)->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace
