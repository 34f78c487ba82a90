// Arbitrary waiter rows: the finder must record the literal search's cycles,
// and the deadlock report must give one row per member of them, stop at the
// first failing detail query and give back everything it obtained.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "deadlock/cycle_finder.h"
#include "deadlock/deadlock_function.h"
#include "fuzz/deadlock_script.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "queries/monitor_queries.h"
#include "testing/expected_replies.h"
#include "testing/fake_host.h"
#include "testing/literal_cycle_finder.h"
#include "testing/table_reader.h"

namespace dovin::fuzz {
namespace {

using Cycles = std::vector<std::vector<int32_t>>;

// The fake host's connection list and the request must use the same name, or the report would find
// no connection.
constexpr char kDataSource[] = "ora1";

// Told apart from the session id, so that a row shows which detail it took.
int32_t SerialOf(int32_t session) { return session / 2 + 7; }

// Keeps the edges in script order, repeats included, because both finders are fed in that order
// and their cycles are compared as ordered lists.
testing::Table WaitersTable(const DeadlockScript& script) {
  testing::Table table;
  table.columns = {{"WAITING_SESSION", 'I'}, {"HOLDING_SESSION", 'I'}};
  for (const auto& [waiting, holding] : script.edges) {
    table.rows.push_back({std::to_string(waiting), std::to_string(holding)});
  }
  return table;
}

// A session that has ended is a successful query without rows, which is not the same as a failing
// query: the columns are there in both cases. The other values are derived from the session id, so
// a row mixed up with another session's shows.
testing::Table DetailTable(int32_t session, bool vanished) {
  testing::Table table;
  table.columns = {{"SID", 'I'},      {"SERIAL#", 'I'}, {"SPID", 'S'},
                   {"USERNAME", 'S'}, {"MACHINE", 'S'}, {"PROGRAM", 'S'},
                   {"SQL_TEXT", 'S'}, {"STATUS", 'S'},  {"HOST_NAME", 'S'},
                   {"HOST_ADDRESS", 'S'}};
  if (!vanished) {
    const std::string id = std::to_string(session);
    table.rows.push_back({id, std::to_string(SerialOf(session)), "4" + id, "U" + id, "host",
                          "prog", "update t set x = " + id, "ACTIVE", "dbhost", "10.0.0.5"});
  }
  return table;
}

std::string Describe(const Cycles& cycles) {
  std::string text;
  for (const auto& cycle : cycles) {
    text += "[";
    for (int32_t member : cycle) text += " " + std::to_string(member);
    text += " ]";
  }
  return text;
}

Cycles FinderCycles(const DeadlockScript& script) {
  CycleFinder finder;
  for (const auto& [waiting, holding] : script.edges) finder.AddEdge(waiting, holding);
  // The count is checked against the stored cycles after the loop, so a finder that reports more
  // or fewer than it keeps is caught here and not in the report.
  const int32_t count = finder.FindCycles();
  Cycles cycles;
  for (const auto& [ordinal, cycle] : finder.cycles()) {
    // Checked before the push, when the size is still the index that this cycle is about to get.
    DOVIN_FUZZ_CHECK(ordinal == static_cast<int32_t>(cycles.size()), "ordinals run 0, 1, 2, ...");
    cycles.push_back(cycle->members);
  }
  DOVIN_FUZZ_CHECK(count == static_cast<int32_t>(cycles.size()), "FindCycles counts its cycles");
  return cycles;
}

// The reference result. It gets the same edges in the same order as CycleFinder, so that the two
// lists can be compared with ==.
Cycles LiteralCycles(const DeadlockScript& script) {
  testing::LiteralCycleFinder literal;
  for (const auto& [waiting, holding] : script.edges) literal.AddEdge(waiting, holding);
  const int32_t count = literal.FindCycles();
  Cycles cycles = literal.cycles();
  DOVIN_FUZZ_CHECK(count == static_cast<int32_t>(cycles.size()), "literal count");
  return cycles;
}

// Runs the whole report on a fake database and predicts its outcome from the script and the
// reference cycles: the result, the number of queries and the rows. Failures are staged by leaving
// things out: no data source means no connection, and a query without a scripted answer fails with
// the error text set below.
void CheckReport(const DeadlockScript& script, const Cycles& cycles) {
  testing::FakeCallContext context;
  if (script.database != DeadlockScript::kNoConnection) context.data_sources = {kDataSource};
  context.database.SetErrorText("ORA-00060: deadlock detected while waiting for resource");
  if (script.database != DeadlockScript::kWaitersQueryFails) {
    // Variant 10 has to agree with the version in the request, or the report would ask a query
    // that has no answer here.
    context.database.OnQuery(MonitorQueryText(CatalogEntry::kWaiters, MonitorQueryVariant(10)),
                             WaitersTable(script));
  }
  // Only members are scripted: a detail query for any other session fails.
  std::set<int32_t> members;
  // A set, because a session can belong to several cycles while its detail query needs scripting
  // once.
  for (const auto& cycle : cycles) members.insert(cycle.begin(), cycle.end());
  for (int32_t session : members) {
    // Failing is looked at first, so a session marked both failing and vanished counts as failing.
    if (script.failing.count(session) == 0) {
      context.database.OnQuery(testing::SessionDetailQuery(session),
                               DetailTable(session, script.vanished.count(session) > 0));
    }
  }
  testing::TableReader request(
      testing::RequestTable({{"data_source", kDataSource}, {"version", 10}}));
  testing::MemoryWriter reply;

  const int32_t result = mf_GetDLSession(&context, &request, &reply);

  const auto balanced = context.ledger.Balanced();
  // Comes before the outcomes are told apart, so the early returns below cannot skip it: what was
  // obtained must be given back on failure too.
  DOVIN_FUZZ_CHECK(balanced, balanced.message());
  const testing::Table& table = reply.tables().back();
  const size_t queries = context.database.log().size();
  if (script.database != DeadlockScript::kAnswers) {
    DOVIN_FUZZ_CHECK(result == -1, "result " + std::to_string(result));
    DOVIN_FUZZ_CHECK(!table.columns.empty() && table.columns[0].name == "error_no",
                     "the waiters' error reply is copied");
    // No query at all without a connection, one when the waiters query itself fails.
    DOVIN_FUZZ_CHECK(queries <= 1, "no detail query after the waiters failed");
    return;
  }

  // The members in report order, up to the first whose detail query fails.
  std::vector<std::pair<int32_t, int32_t>> rows;  // (cycle number, member)
  bool fails = false;
  // Both loops have to stop at the first failing member: the break leaves only the inner one, and
  // the flag in the condition ends the outer one.
  for (size_t c = 0; c < cycles.size() && !fails; ++c) {
    for (int32_t member : cycles[c]) {
      fails = script.failing.count(member) > 0;
      if (fails) break;
      rows.push_back({static_cast<int32_t>(c + 1), member});
    }
  }
  if (fails) {
    DOVIN_FUZZ_CHECK(result == -1, "result " + std::to_string(result));
    // The two extra queries are the one for the waiters and the one that failed. With cycles [1 2]
    // and [2 3] and session 3 failing, three rows come first, so five queries are expected.
    DOVIN_FUZZ_CHECK(queries == rows.size() + 2, "no detail query after the failing one");
    DOVIN_FUZZ_CHECK(table.columns.size() == 3 && table.columns[0].name == "error_no",
                     "the statement-failed reply");
    return;
  }
  DOVIN_FUZZ_CHECK(result == 0, "result " + std::to_string(result));
  // Counted per row and not per session: a member of two cycles is queried twice.
  DOVIN_FUZZ_CHECK(queries == rows.size() + 1, "one detail query per member");
  // Eleven columns are the cycle number and the ten of the detail query.
  DOVIN_FUZZ_CHECK(table.columns.size() == 11 && table.rows.size() == rows.size(),
                   std::to_string(table.rows.size()) + " rows for " + Describe(cycles));
  for (size_t row = 0; row < rows.size(); ++row) {
    const auto& [cycle_number, member] = rows[row];
    const std::vector<testing::Cell>& cells = table.rows[row];
    // An ended session still gets its row, with the id known from the cycle and -1 as its serial
    // number.
    const bool vanished = script.vanished.count(member) > 0;
    DOVIN_FUZZ_CHECK(cells.size() == 11 && cells[0] == std::to_string(cycle_number) &&
                         cells[1] == std::to_string(member) &&
                         cells[2] == std::to_string(vanished ? -1 : SerialOf(member)),
                     "row " + std::to_string(row) + " of " + Describe(cycles));
  }
}

}  // namespace
}  // namespace dovin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dovin::fuzz;
  FuzzInput in(data, size);
  const DeadlockScript script = ReadDeadlockScript(&in);
  // The report is later checked against these cycles too, so its expectation does not depend on
  // the finder being tested.
  const Cycles expected = LiteralCycles(script);
  const Cycles found = FinderCycles(script);
  // Compared before the report runs, so a wrong cycle search is reported with both lists and not
  // as a puzzling row mismatch.
  DOVIN_FUZZ_CHECK(found == expected,
                   "found " + Describe(found) + ", literal " + Describe(expected));
  CheckReport(script, expected);
  return 0;
}
