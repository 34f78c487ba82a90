/*
 * Runs one agent function against the fake host and builds the call lists that tests compare.
 */
#include "testing/function_case.h"

#include "testing/pending_error.h"

namespace dovin::testing {

int32_t FunctionCall::Run(AgentFunction function, const std::vector<Param>& params) {
  TableReader request(RequestTable(params));
  // Cleared after the request is built, so an error left by the setup cannot reach the function's
  // reply.
  SetPendingSystemError(0);
  return function(&context, &request, &reply);
}

Calls Joined(const std::vector<Calls>& parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::string Sent(const std::string& statement) { return "query: " + statement; }

}  // namespace dovin::testing
