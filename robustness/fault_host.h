#ifndef DOVIN_ROBUSTNESS_FAULT_HOST_H_
#define DOVIN_ROBUSTNESS_FAULT_HOST_H_

#include <functional>
#include <string>
#include <vector>

#include "testing/fake_host.h"
#include "testing/table.h"

namespace dovin::robustness {

using Calls = std::vector<std::string>;

// What a host does wrong, applied to a healthy one.
using Fault = std::function<void(testing::FakeCallContext* host)>;

inline constexpr char kNamedDataSource[] = "ora1";
inline constexpr char kDatabaseError[] = "ORA-00942: table or view does not exist";

// What the healthy database answers to every query but the waiters query.
testing::Table SessionTable();

// The healthy waiters: two deadlocks, sessions 3 and 7, then 5 and 9.
testing::Table WaitersTable();

// A host in good health: the default and the named data source give
// connections, every query is answered (the waiters query with
// WaitersTable, any other with SessionTable), every statement succeeds, and
// the sub-service answers with return code 0 and SessionTable as its body.
void MakeHealthy(testing::FakeCallContext* host);

// The faults, one host operation each.
Fault NoConnection();
Fault ConnectionsGiven(int count);    // later requests get none
Fault QueryFails(size_t number);      // the query sent as number (from 0)
Fault NoErrorText();                  // LastErrorText gives none
Fault StatementFails(int result);     // every Execute gives result
Fault NoTemporaryWriter();
Fault NoMessageFactory();
Fault NoMessage();
Fault SyncCallGives(int result);      // and puts no answer
// SyncCall gives 0 and an answer with return_code, shaped by fill.
Fault Answers(int return_code, std::function<void(testing::ScriptedMessage*)> fill);
Fault NoBodyReader();
// Several faults at once, in order.
Fault Both(Fault first, Fault second);

// What PackResultSet puts in a writer for table.
Calls CopiedTable(const testing::Table& table);
Calls ReportRow(int id, int sid);

Calls Concat(std::vector<Calls> parts);

// What the host sends of a reply: its calls from the last Reset or Begin
// on, as these discard what came before.
Calls SentReply(const Calls& reply);

}  // namespace dovin::robustness

#endif  // DOVIN_ROBUSTNESS_FAULT_HOST_H_
