#ifndef DOVIN_ROBUSTNESS_FAULT_CASES_H_
#define DOVIN_ROBUSTNESS_FAULT_CASES_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "robustness/fault_host.h"
#include "testing/table_reader.h"

namespace dovin::robustness {

// One point at which an agent function meets a failure of its host.
struct FaultCase {
  std::string name;
  int32_t function_id;
  std::vector<testing::Param> request;
  Fault fault;
  Calls before;       // what the reply holds ahead of the error reply
  Calls error_reply;  // the one error reply
  int32_t result;
  // Of the business-log record that a failed forwarded call writes; 0 when
  // it writes none.
  int system_error_no = 0;
};

void PrintTo(const FaultCase& c, std::ostream* out);
std::string CaseName(const FaultCase& c);

// Every failure point of every agent function.
std::vector<FaultCase> FaultCases();

// Only those of the forwarding function, the one that writes a business log.
std::vector<FaultCase> ForwardingFaultCases();

enum class BusinessLogOffered { kNo, kYes };

// Runs c on a healthy host with c's fault and checks the reply, the result,
// the ledger, the messages and the business-log record.
void ExpectFaultHandled(const FaultCase& c, BusinessLogOffered offered);

}  // namespace dovin::robustness

#endif  // DOVIN_ROBUSTNESS_FAULT_CASES_H_
