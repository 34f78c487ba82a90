/*
 * Supplies a working fake host, the faults that break it in one way, and the reply calls a test
 * expects to see recorded. A fault is a function applied to the host after MakeHealthy, and it
 * works by overwriting what that call set. The expected calls are built from the same tables the
 * host answers with, so a change to a table reaches both sides.
 */
#include "robustness/fault_host.h"

#include <cstddef>

#include "queries/monitor_queries.h"
#include "testing/table_bytes.h"
#include "testing/test_data_source.h"

namespace dovin::robustness {

using testing::FakeCallContext;
using testing::ScriptedMessage;
using testing::Table;

// ReportRow relies on this row: it follows the cells without a null check, and SERIAL# and SPID
// must be digits because they are expected through AddInteger.
Table SessionTable() {
  Table table;
  table.columns = {{"SID", 'I', 22, 0},      {"SERIAL#", 'I', 22, 0}, {"SPID", 'S', 24, 0},
                   {"USERNAME", 'S', 30, 0}, {"MACHINE", 'S', 64, 0}, {"PROGRAM", 'S', 48, 0},
                   {"SQL_TEXT", 'S', 1000, 0}, {"STATUS", 'S', 8, 0}, {"HOST_NAME", 'S', 64, 0},
                   {"HOST_ADDRESS", 'S', 64, 0}};
  table.rows = {{"42", "7", "4242", "SCOTT", "client1", "sqlplus", "update t set x = 1", "ACTIVE",
                 "dbhost", "10.0.0.5"}};
  return table;
}

Table WaitersTable() {
  Table table;
  table.columns = {{"WAITING_SESSION", 'I', 22, 0}, {"HOLDING_SESSION", 'I', 22, 0}};
  // Two separate cycles, 3-7 and 5-9, so that a failure can be placed between the first and the
  // second.
  table.rows = {{"3", "7"}, {"7", "3"}, {"5", "9"}, {"9", "5"}};
  return table;
}

void MakeHealthy(FakeCallContext* host) {
  host->data_sources = {testing::kTestDefaultDataSource, kNamedDataSource};
  host->database.AnswerOtherQueries(SessionTable());
  host->database.OnQuery(MonitorQueryText(CatalogEntry::kWaiters, 0), WaitersTable());
  host->database.AnswerOtherExecutes(0);
  host->database.SetErrorText(kDatabaseError);
  Answers(0, [](ScriptedMessage*) {})(host);
}

Fault NoConnection() {
  return [](FakeCallContext* host) { host->data_sources.clear(); };
}

Fault ConnectionsGiven(int count) {
  return [count](FakeCallContext* host) { host->connection_limit = count; };
}

// Counts from 0: QueryFails(1) lets the first query succeed and fails the second.
Fault QueryFails(size_t number) {
  return [number](FakeCallContext* host) { host->database.FailQueryNumber(number); };
}

Fault NoErrorText() {
  return [](FakeCallContext* host) { host->database.SetErrorText(std::nullopt); };
}

Fault StatementFails(int result) {
  return [result](FakeCallContext* host) { host->database.AnswerOtherExecutes(result); };
}

Fault NoTemporaryWriter() {
  return [](FakeCallContext* host) { host->pack.gives_writer = false; };
}

Fault NoMessageFactory() {
  return [](FakeCallContext* host) { host->gives_factory = false; };
}

Fault NoMessage() {
  return [](FakeCallContext* host) { host->gives_message = false; };
}

Fault SyncCallGives(int result) {
  // Leaves the place for the answer untouched, so a result of 0 here means success without an
  // answer.
  return [result](FakeCallContext* host) {
    host->sync_call = [result](Message*, Message**, int) { return result; };
  };
}

Fault Answers(int return_code, std::function<void(ScriptedMessage*)> fill) {
  return [return_code, fill](FakeCallContext* host) {
    // Made only when the library calls, so that a call that never comes
    // leaves no answer unaccounted for.
    host->sync_call = [host, return_code, fill](Message*, Message** place, int) {
      ScriptedMessage* answer = host->NewAnswer();
      answer->At(7).integers[0] = return_code;
      answer->At(8).raw = testing::PackTables({SessionTable()});
      // Runs after the defaults are in, so it can replace or remove them, as the body cases do.
      fill(answer);
      *place = answer;
      return 0;
    };
  };
}

Fault NoBodyReader() {
  return [](FakeCallContext* host) { host->pack.gives_reader = false; };
}

Fault Both(Fault first, Fault second) {
  return [first, second](FakeCallContext* host) {
    first(host);
    second(host);
  };
}

Calls CopiedTable(const Table& table) {
  Calls calls;
  for (const testing::Column& c : table.columns) {
    calls.push_back("AddField(" + c.name + "," + std::string(1, c.type) + "," +
                    std::to_string(c.width) + "," + std::to_string(c.scale) + ")");
  }
  for (const auto& row : table.rows) {
    // Cells are expected as strings whatever the column type, and a missing one as the text null.
    for (const testing::Cell& cell : row) calls.push_back("AddString(" + cell.value_or("null") + ")");
  }
  return calls;
}

// Builds eleven calls: for (1, 3) the integers 1, 3, 7 and 4242, then seven strings from USERNAME
// on. Cell 0, the sid 42, is passed over because the caller names the session.
Calls ReportRow(int id, int sid) {
  const auto detail = SessionTable().rows.front();
  Calls row = {"AddInteger(" + std::to_string(id) + ")", "AddInteger(" + std::to_string(sid) + ")",
               "AddInteger(" + *detail[1] + ")", "AddInteger(" + *detail[2] + ")"};
  for (size_t i = 3; i < detail.size(); ++i) row.push_back("AddString(" + *detail[i] + ")");
  return row;
}

Calls Concat(std::vector<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Calls SentReply(const Calls& reply) {
  // Searches from the end for the last Reset or Begin and keeps it with what follows: Begin, A,
  // Reset, B gives Reset, B. i stays one above the index because a size_t cannot go below zero.
  // With neither word the whole reply is kept.
  for (size_t i = reply.size(); i > 0; --i) {
    if (reply[i - 1] == "Reset" || reply[i - 1] == "Begin") {
      return Calls(reply.begin() + static_cast<std::ptrdiff_t>(i - 1), reply.end());
    }
  }
  return reply;
}

}  // namespace dovin::robustness
