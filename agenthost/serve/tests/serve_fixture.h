#ifndef AGENTHOST_SERVE_TESTS_SERVE_FIXTURE_H_
#define AGENTHOST_SERVE_TESTS_SERVE_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "agenthost/serve/tests/serve_process.h"
#include "agenthost/test_support/test_support.h"

namespace agenthost {

// agenthost serve over a fresh lab of the test's own, served as "agentsvr".
class ServeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the server with this plug-in; SetUp starts it with the real one.
  void Restart(const std::string& library);

  // POSTs body to /api/call/function with the token.
  httplib::Result Post(const std::string& function, const std::string& body);
  // The JSON that `agenthost --json call` prints for the same call.
  nlohmann::json CommandJson(const std::vector<std::string>& call);
  std::string Metrics();

  ScratchFolder folder_;
  std::string config_;
  std::unique_ptr<ServeProcess> server_;
  std::unique_ptr<httplib::Client> client_;
};

nlohmann::json ParseJson(const std::string& text);
// A reply of the API as `agenthost --json call` prints it.
nlohmann::json WithoutAccounting(nlohmann::json reply);

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_TESTS_SERVE_FIXTURE_H_
