#ifndef DOVIN_TESTING_FUNCTION_CASE_H_
#define DOVIN_TESTING_FUNCTION_CASE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "host/plugin_abi.h"
#include "testing/fake_host.h"
#include "testing/memory_writer.h"
#include "testing/table_reader.h"

namespace dovin::testing {

// The host calls and events that a double records, in order.
using Calls = std::vector<std::string>;

// A case of a table-driven test: its name names the test and is all that a
// failure prints of it.
struct NamedCase {
  const char* name;
};

template <typename Case, std::enable_if_t<std::is_base_of_v<NamedCase, Case>, int> = 0>
std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

// The test name of each instantiated case: its own.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

// One call of an agent function on the fake host: a case arranges context
// (and may fill reply first), then Run calls function over a request of
// params with the pending error cleared, as a host calls it.
struct FunctionCall {
  int32_t Run(AgentFunction function, const std::vector<Param>& params);

  FakeCallContext context;
  MemoryWriter reply;
};

// The parts one after another.
Calls Joined(const std::vector<Calls>& parts);

// What the scripted database logs when statement is sent.
std::string Sent(const std::string& statement);

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_FUNCTION_CASE_H_
