// Many clients at once: every reply of agenthost serve equals the reply of
// the same call made alone, and no call leaves a host object out.
#include <atomic>
#include <mutex>
#include <sstream>
#include <thread>

#include "agenthost/serve/tests/serve_fixture.h"

namespace agenthost {
namespace {

constexpr int kClients = 32;
constexpr int kCallsPerClient = 200;

struct MixedCall {
  std::string function, body;
};

const std::vector<MixedCall>& Mix() {
  static const std::vector<MixedCall> mix = {
      {"1000", "{}"},
      {"1001", "{}"},
      {"1002", R"({"version": 9})"},
      {"1003", "{}"},
      {"1004", "{}"},
      {"1004", R"({"version": 9})"},
      {"1005", "{}"},
      {"1006", "{}"},
      {"1007", "{}"},
      {"1008", "{}"},
      {"1009", "{}"},
      {"1010", "{}"},
      {"1011", "{}"},
      {"1012", "{}"},
      {"1013", "{}"},
      {"1014", "{}"},
      {"1015", "{}"},
      {"1016", "{}"},
      {"1019", R"({"timeout": 5, "sql": "select count(*) as n from v$session"})"},
      {"1020", "{}"},
      {"1999", R"({"sql": "select sid, username from v$session where sid < 60"})"},
      {"1011", R"({"data_source": "elsewhere"})"},
  };
  return mix;
}

class ServeLoadTest : public ServeTest {
 protected:
  void SetUp() override {
    ServeTest::SetUp();
    config_ = folder_.Write("load.ini", "[data_sources]\nagentsvr = lab.db\n"
                                        "[sub_service]\ndata_source = agentsvr\n");
    Restart(PluginPath());
  }
};

TEST_F(ServeLoadTest, ThirtyTwoClientsGetWhatEachCallGivesAlone) {
  std::vector<std::string> alone;
  for (const MixedCall& call : Mix()) {
    const httplib::Result reply = Post(call.function, call.body);
    ASSERT_TRUE(reply) << call.function;
    ASSERT_EQ(reply->status, 200) << reply->body;
    alone.push_back(reply->body);
  }
  std::atomic<int> failed{0}, differed{0};
  std::mutex first_failure_mutex;
  std::string first_failure;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      const std::unique_ptr<httplib::Client> client = server_->Client();
      for (int i = 0; i < kCallsPerClient; ++i) {
        const size_t pick = (c * 7 + i * 3) % Mix().size();
        const MixedCall& call = Mix()[pick];
        const httplib::Result reply = client->Post(("/api/call/" + call.function).c_str(),
                                                   call.body, "application/json");
        if (!reply || reply->status != 200) {
          if (failed++ == 0) {
            const std::string why = reply ? std::to_string(reply->status) + " " + reply->body
                                          : httplib::to_string(reply.error());
            std::lock_guard<std::mutex> lock(first_failure_mutex);
            first_failure = call.function + ": " + why;
          }
        } else if (reply->body != alone[pick]) {
          ++differed;
        }
      }
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(failed, 0) << "the first: " << first_failure;
  EXPECT_EQ(differed, 0);
  const std::string metrics = Metrics();
  std::istringstream lines(metrics);
  size_t faults = 0;
  for (std::string line; std::getline(lines, line);) {
    const bool counter = line.rfind("agenthost_call_accounting_faults_total{", 0) == 0;
    faults += counter && line.substr(line.rfind(' ')) != " 0";
  }
  EXPECT_EQ(faults, 0u) << metrics;
  EXPECT_NE(metrics.find("agenthost_calls_total{function=\"1011\""), std::string::npos);
}

}  // namespace
}  // namespace agenthost
