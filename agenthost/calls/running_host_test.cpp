/*
 * Checks the order in which a host is built and what it offers at each stage, using a library path
 * that does not exist. Start is tested for the part it fails on, the separate steps for leaving
 * the lab file unmade until OpenDataSources.
 */
#include "agenthost/calls/running_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "agenthost/test_support/test_support.h"

namespace agenthost {
namespace {

// No library here loads: the binary's plug-in is started once, by the
// integration fixture, and a second OnInit would change it for every test.
TEST(RunningHostTest, StartOpensTheLabsBeforeThePluginAndStopsAtTheFirstBadPart) {
  ScratchFolder folder;
  const std::string no_lab = folder.Write("notes.db", "notes, not a lab");
  const std::string missing_library = folder.path() + "/missing.so";
  const struct {
    std::string lab;
    const char* error;
  } cases[] = {
      {no_lab, "cannot open lab"},
      {folder.path() + "/fresh.db", "cannot load plug-in"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(RunningHost::Start(Configuration::Bundled(c.lab), missing_library, &error), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // A file that is no lab must be left as it was.
  EXPECT_EQ(ReadFile(no_lab), "notes, not a lab");
}

TEST(RunningHostTest, AHostBuiltInStepsOpensNoLabUntilAsked) {
  ScratchFolder folder;
  const std::string lab = folder.path() + "/agentsvr.db";
  RunningHost host(Configuration::Bundled(lab));
  std::string error;
  EXPECT_FALSE(host.LoadPlugin(folder.path() + "/missing.so", &error));
  EXPECT_NE(access(lab.c_str(), F_OK), 0) << "no lab before OpenDataSources";
  // The data sources object is there from the start, but empty; the sub-service pointer is null.
  EXPECT_EQ(host.services().data_sources->Find("agentsvr"), nullptr);
  EXPECT_EQ(host.services().sub_service, nullptr);

  // The failed LoadPlugin above does not prevent this step.
  ASSERT_TRUE(host.OpenDataSources(&error)) << error;
  EXPECT_EQ(access(lab.c_str(), F_OK), 0);
  EXPECT_NE(host.services().data_sources->Find("agentsvr"), nullptr);
  EXPECT_NE(host.services().sub_service, nullptr);
  EXPECT_TRUE(host.services().business_log);
}

}  // namespace
}  // namespace agenthost
