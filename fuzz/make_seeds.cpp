// Writes the seed corpus of every fuzz target: make_seeds <corpus directory>.
// Each seed is a small script of a case worth starting from; the scripts are
// read back before they are written, so that each seed means what it says.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "agenthost/records/record_codec.h"
#include "agenthost/records/record_set.h"
#include "fuzz/deadlock_script.h"
#include "fuzz/forward_script.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/record_recipe.h"

namespace dovin::fuzz {
namespace {

using agenthost::Value;
namespace fs = std::filesystem;

// Binary mode keeps newline bytes as they are on platforms that translate them. An existing file
// of the same name is overwritten.
void Save(const fs::path& directory, const std::string& name, const std::string& bytes) {
  fs::create_directories(directory);
  std::ofstream(directory / name, std::ios::binary) << bytes;
}

// Two data sets of texts, integers, absent texts, raw bytes and a short last row.
agenthost::RecordSet Sessions() {
  agenthost::Dataset sessions;
  sessions.name = "sessions";
  sessions.fields = {{"SID", 'I', 255, 4}, {"USERNAME", 'S', 255, 4}, {"BLOB", 'R', 1000, 0}};
  // Eight values over three fields make two full rows and a last one of two. "7" is a text in an
  // integer field, as values need not match the field's type. The raw bytes carry a length because
  // the literal starts with NUL, and the smallest integer is a difference because 2147483648 does
  // not fit an int.
  sessions.values = {Value::Integer(3),       Value::Text("SCOTT"),     Value::Raw(std::string("\0\1", 2)),
                     Value::Text("7"),        Value::NoText(),          Value::Raw(""),
                     Value::Integer(-2147483647 - 1), Value::Text("\xb2\xe2\xca\xd4")};
  agenthost::Dataset totals;
  totals.name = "totals";
  // Only a later data set can carry a return code in a recipe; set on the first one, it would not
  // read back.
  totals.return_code = -1;
  totals.fields = {{"count", 'I', 255, 4}};
  totals.values = {Value::Integer(2)};
  agenthost::RecordSet records;
  records.datasets = {sessions, totals};
  return records;
}

// Rows(2) holds 0, "row 0", 1, "row 1". The data set's name stays empty.
agenthost::RecordSet Rows(int count) {
  agenthost::Dataset dataset;
  dataset.fields = {{"ID", 'I', 255, 4}, {"NAME", 'S', 255, 4}};
  for (int i = 0; i < count; ++i) {
    dataset.values.push_back(Value::Integer(i));
    dataset.values.push_back(Value::Text("row " + std::to_string(i)));
  }
  agenthost::RecordSet records;
  records.datasets = {dataset};
  return records;
}

std::string Recipe(const agenthost::RecordSet& records) {
  FuzzOutput out;
  WriteRecordRecipe(records, &out);
  FuzzInput in(reinterpret_cast<const uint8_t*>(out.bytes().data()), out.bytes().size());
  // Record sets can be compared directly, so this does not go through Encode. A mismatch is
  // reported on stderr and the bytes are returned all the same.
  if (!(ReadRecordRecipe(&in) == records)) std::fprintf(stderr, "recipe does not read back\n");
  return out.bytes();
}

void RecordFormatSeeds(const fs::path& directory) {
  const std::string packed = agenthost::PackRecordSet(Sessions());
  Save(directory, "packed_sessions", packed);
  // The first half of a valid packing, a start for inputs that end too early.
  Save(directory, "packed_cut", packed.substr(0, packed.size() / 2));
  // A record set without data sets has a packed form but no recipe, which always has at least one;
  // so this seed exists only packed.
  Save(directory, "packed_nothing", agenthost::PackRecordSet(agenthost::RecordSet()));
  Save(directory, "recipe_sessions", Recipe(Sessions()));
  Save(directory, "recipe_rows", Recipe(Rows(5)));
}

// Checks the round trip by writing the script that was read back and comparing bytes, so a script
// type needs a writer and a reader but no operator==.
template <typename Script, typename Writer, typename Reader>
std::string Encode(const Script& script, Writer write, Reader read) {
  FuzzOutput out;
  write(script, &out);
  FuzzInput in(reinterpret_cast<const uint8_t*>(out.bytes().data()), out.bytes().size());
  FuzzOutput again;
  write(read(&in), &again);
  if (again.bytes() != out.bytes()) std::fprintf(stderr, "script does not read back\n");
  return out.bytes();
}

std::string Forward(const ForwardScript& script) {
  return Encode(script, WriteForwardScript, ReadForwardScript);
}

// A complete answered call whose body unpacks. The seeds below start from it and change what their
// case is about.
ForwardScript Answered(int32_t return_code) {
  ForwardScript s;
  s.timeout = 30;
  s.error_pathinfo = "client -> gateway";
  s.packet = agenthost::PackRecordSet(Rows(1));
  s.return_code = return_code;
  s.body = ForwardScript::kRecords;
  s.body_records = Rows(2);
  return s;
}

void ForwardSeeds(const fs::path& directory) {
  Save(directory, "two_rows", Forward(Answered(0)));
  // A code other than 1 and -1 is no refusal: the body is copied and 5 is the result.
  Save(directory, "return_code_5", Forward(Answered(5)));

  // Return code 1 refuses the call, which the fuzz target expects as 116 although the body is
  // readable.
  ForwardScript route = Answered(1);
  route.route = "route 7";
  route.sender = "sender";
  route.plugin_id = "plugin 12";
  // Pairs of tag and integer; Run puts each integer into the incoming message under its tag.
  route.incoming = {{4, 2}, {6, 9}, {15, 200000}, {44, 5}, {46, 3}};
  route.incoming_trace = true;
  Save(directory, "route_refused", Forward(route));

  ForwardScript refused = Answered(-1);
  // 500 bytes end in the lead byte of a double-byte character.
  refused.route = "e" + std::string(799, '\xb4');
  // 600 bytes exceed the 500 that the error reply allows, so the text cannot be passed on whole.
  refused.error_pathinfo = std::string(600, 'p');
  Save(directory, "refused_long_texts", Forward(refused));

  ForwardScript timed_out;
  timed_out.sync = ForwardScript::kResult;
  // -2 is the one result expected as 113; other failures of SyncCall are expected as 114.
  timed_out.sync_result = -2;
  Save(directory, "timed_out", Forward(timed_out));

  // Copied from timed_out to keep the kResult mode; with 7 the expected result is 114 and the
  // logged system error 7.
  ForwardScript not_sent = timed_out;
  not_sent.sync_result = 7;
  not_sent.timeout = 1 << 29;
  Save(directory, "not_sent", Forward(not_sent));

  ForwardScript no_answer;
  no_answer.sync = ForwardScript::kNoAnswer;
  // The missing message decides before SyncCall is considered, so the expected outcome is 114 with
  // -1, whatever sync says.
  no_answer.factory = ForwardScript::kNoMessage;
  Save(directory, "no_message", Forward(no_answer));

  ForwardScript empty = Answered(0);
  // body_bytes stays empty, so the answer has a body of no bytes, expected as 120.
  empty.body = ForwardScript::kBytes;
  Save(directory, "empty_body", Forward(empty));

  ForwardScript unreadable = Answered(0);
  unreadable.body = ForwardScript::kBytes;
  // Thirty bytes from the front of a three-row packing, so the body is present but cut off.
  unreadable.body_bytes = agenthost::PackRecordSet(Rows(3)).substr(0, 30);
  Save(directory, "unreadable_body", Forward(unreadable));
}

std::string Deadlock(const DeadlockScript& script) {
  return Encode(script, WriteDeadlockScript, ReadDeadlockScript);
}

DeadlockScript Waiters(std::vector<std::pair<int32_t, int32_t>> edges) {
  DeadlockScript s;
  s.edges = std::move(edges);
  return s;
}

void DeadlockSeeds(const fs::path& directory) {
  Save(directory, "pair", Deadlock(Waiters({{3, 7}, {7, 3}})));
  // Two cycles share the edge from 3 to 1: 1, 3 and 1, 2, 3.
  Save(directory, "two_cycles", Deadlock(Waiters({{1, 2}, {1, 3}, {2, 3}, {3, 1}})));
  // Every node points at both others, which gives three cycles of two and two of three.
  Save(directory, "each_waits_for_both",
       Deadlock(Waiters({{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}})));
  // Node 4 has a negative successor beside a real cycle with 6, and 5 points at itself.
  Save(directory, "negative_successor", Deadlock(Waiters({{4, -1}, {4, 6}, {6, 4}, {5, 5}})));

  DeadlockScript ring;
  // The remainder closes the ring: 1 leads to 2, 99 to 100, and 100 back to 1.
  for (int32_t i = 1; i <= 100; ++i) ring.edges.push_back({i, i % 100 + 1});
  Save(directory, "ring_as_long_as_the_path", Deadlock(ring));
  // Replaces the closing edge, so that the ring runs on through 101 before it returns to 1. The
  // edge from 50 to 1 adds a shorter cycle of 50 nodes inside it.
  ring.edges.back() = {100, 101};
  ring.edges.push_back({101, 1});
  ring.edges.push_back({50, 1});
  Save(directory, "ring_past_the_path", Deadlock(ring));

  // Cycles 1, 2 and 2, 3 meet in node 2, and 3 also points at itself; the marks below fall on one
  // node of each pair.
  DeadlockScript marked = Waiters({{1, 2}, {2, 1}, {2, 3}, {3, 2}, {3, 3}});
  marked.vanished = {1};
  marked.failing = {3};
  Save(directory, "vanished_and_failing", Deadlock(marked));

  // The edges form a cycle on purpose, so the two database failures below are set against a script
  // that has one to find.
  DeadlockScript fails = Waiters({{3, 7}, {7, 3}});
  fails.database = DeadlockScript::kWaitersQueryFails;
  Save(directory, "waiters_query_fails", Deadlock(fails));
  fails.database = DeadlockScript::kNoConnection;
  Save(directory, "no_connection", Deadlock(fails));
}

// These are saved as plain text, without Encode, because that target takes its whole input as the
// SQL.
void OracleSqlSeeds(const fs::path& directory) {
  Save(directory, "rownum", "select sid, serial# from v$session where rownum <= 5");
  Save(directory, "outer_join",
       "select d.tablespace_name, nvl(a.bytes/1024/1024,0) from sys.dba_tablespaces d, (select "
       "tablespace_name, sum(bytes) bytes from dba_data_files group by tablespace_name) a where "
       "d.tablespace_name = a.tablespace_name(+) order by 1");
  Save(directory, "dates",
       "select to_char(sysdate - interval '5' minute, 'FMDD Month YYYY'), q'[it's]' || 'x' from dual");
  Save(directory, "aggregates",
       "select listagg(sid, ',') within group (order by sid), json_object('a' value 1) from "
       "table(sys.odcinumberlist(1,2)) fetch first 3 rows only");
  Save(directory, "kill", "alter system kill session '57,3318' immediate");
}

}  // namespace
}  // namespace dovin::fuzz

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path corpus = argv[1];
  // One subdirectory per target, named after it, since each target reads its input in its own
  // layout.
  dovin::fuzz::RecordFormatSeeds(corpus / "fuzz_record_format");
  dovin::fuzz::ForwardSeeds(corpus / "fuzz_forward_answer");
  dovin::fuzz::DeadlockSeeds(corpus / "fuzz_deadlock");
  dovin::fuzz::OracleSqlSeeds(corpus / "fuzz_oracle_sql");
  return 0;
}
