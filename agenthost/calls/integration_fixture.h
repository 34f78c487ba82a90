#ifndef AGENTHOST_CALLS_INTEGRATION_FIXTURE_H_
#define AGENTHOST_CALLS_INTEGRATION_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agenthost/calls/call_runner.h"
#include "agenthost/calls/plugin_library.h"
#include "agenthost/calls/running_host.h"
#include "agenthost/calls/sub_service.h"
#include "agenthost/records/request_builder.h"
#include "agenthost/test_support/test_support.h"

namespace agenthost {

// The plug-in under test, loaded once per test binary as a host loads it once.
const PluginLibrary& ThePlugin();

// A host over a fresh copy of the lab in a folder of the test's own, served
// as data source "agentsvr" (the plug-in's default) and, when asked for, a
// second lab as "spare": its labs and sub-service, without a plug-in of its
// own, serve the calls of ThePlugin().
class IntegrationTest : public ::testing::Test {
 protected:
  // Fails the test, with the loader's message, when the plug-in did not load.
  void SetUp() override;

  // Opens the labs and the sub-service with these settings; the first call
  // does it with the defaults.
  void StartHost(const std::string& extra_ini = "");

  // Calls a function; the ledger must balance, as it must on every call.
  CallOutcome Call(int function_id, const std::vector<RequestParameter>& parameters = {});

  const ScratchFolder& folder() const { return folder_; }
  const SubService& sub_service() const { return *host_->services().sub_service; }

 private:
  ScratchFolder folder_;
  std::unique_ptr<RunningHost> host_;
};

// A request parameter, for brevity.
RequestParameter Param(const std::string& name, int value);
RequestParameter Param(const std::string& name, const std::string& gbk_text);

// The field names of a data set, and the value of a named field in a row
// as text (integers in decimal, texts converted from GBK to UTF-8).
std::vector<std::string> FieldNames(const Dataset& dataset);
std::string ValueOf(const Dataset& dataset, size_t row, const std::string& field);
// The only data set of a reply.
const Dataset& OnlyDataset(const CallOutcome& outcome);

}  // namespace agenthost

#endif  // AGENTHOST_CALLS_INTEGRATION_FIXTURE_H_
