/*
 * Runs a real server process for each test and gives the test two ways to ask the same thing: over
 * HTTP with Post, or through a separate command process with CommandJson. SetUp writes the
 * configuration and leaves the start to Restart, which also replaces server and client together
 * when a test wants another plug-in. TearDown requires a clean stop.
 */
#include "agenthost/serve/tests/serve_fixture.h"

namespace agenthost {

nlohmann::json ParseJson(const std::string& text) {
  // Malformed text is reported as a test failure instead of an exception, and the discarded value
  // is still returned.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  EXPECT_FALSE(json.is_discarded()) << text;
  return json;
}

nlohmann::json WithoutAccounting(nlohmann::json reply) {
  reply.erase("accounting");
  return reply;
}

void ServeTest::SetUp() {
  config_ = folder_.Write("agenthost.ini", "[data_sources]\nagentsvr = lab.db\n");
  Restart(PluginPath());
}

void ServeTest::Restart(const std::string& library) {
  if (server_) {
    EXPECT_EQ(server_->Stop(), 0);
  }
  std::string error;
  server_ = ServeProcess::Start(AGENTHOST_EXECUTABLE, {"--config", config_, "--library", library},
                                folder_.path(), &error);
  ASSERT_NE(server_, nullptr) << error;
  client_ = server_->Client();
}

void ServeTest::TearDown() {
  // Nothing remains to stop when Restart failed to start a server.
  if (server_ == nullptr) return;
  EXPECT_EQ(server_->Stop(), 0) << server_->Errors();
  EXPECT_NE(server_->Output().find("agenthost serve: stopped"), std::string::npos);
}

httplib::Result ServeTest::Post(const std::string& function, const std::string& body) {
  return client_->Post(("/api/call/" + function).c_str(), body, "application/json");
}

nlohmann::json ServeTest::CommandJson(const std::vector<std::string>& call) {
  std::vector<std::string> arguments = {"--config", config_, "--json", "call"};
  arguments.insert(arguments.end(), call.begin(), call.end());
  const CommandRun run = RunAgenthost(arguments, folder_.path() + "/unused.db", folder_);
  const nlohmann::json json = ParseJson(run.out);
  // agenthost call exits 3 when the function returned anything but 0.
  EXPECT_EQ(run.status, json["result"] == 0 ? 0 : 3) << run.err;
  return json;
}

std::string ServeTest::Metrics() {
  const httplib::Result scrape = server_->Stranger()->Get("/metrics");
  EXPECT_TRUE(scrape && scrape->status == 200);
  return scrape ? scrape->body : "";
}

}  // namespace agenthost
