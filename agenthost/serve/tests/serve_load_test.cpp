// Many clients at once: every reply of agenthost serve equals the reply of
// the same call made alone, and no call leaves a host object out.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "agenthost/serve/tests/raw_connection.h"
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

// Slow clients, and how long an ordinary call may take beside them: 300
// and a second; where a sanitizer slows every thread of the server several
// times over, 64 (still more than the calls at once, so a worker held by a
// slow client would show) and four seconds. A call held behind them would
// wait out their 10 s read time-out.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kSlowClients = 64;
constexpr double kOrdinaryCallSeconds = 4.0;
#else
constexpr int kSlowClients = 300;
constexpr double kOrdinaryCallSeconds = 1.0;
#endif

// Connections that send a byte now and then, or nothing, each hold a thread
// of their own and no one else's.
TEST_F(ServeLoadTest, SlowAndIdleClientsKeepNoOneElseWaiting) {
  constexpr int kSlow = kSlowClients, kIdle = 16;
  const std::string request = "GET /api/functions HTTP/1.1\r\nHost: 127.0.0.1:" +
                              std::to_string(server_->port()) + "\r\nX-Slow: ";
  std::vector<std::unique_ptr<RawConnection>> slow, idle;
  for (int i = 0; i < kIdle; ++i) {
    idle.push_back(std::make_unique<RawConnection>(server_->port()));
    ASSERT_TRUE(idle.back()->connected());
  }
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<RawConnection>(server_->port()));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->Send(request.substr(0, 20));
  }
  std::atomic<bool> done{false};
  std::thread dribbler([&] {
    for (size_t at = 20; !done; ++at) {
      for (auto& connection : slow) connection->Send(std::string(1, at < request.size() ? request[at] : 'x'));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const httplib::Result reply = Post("1003", "{}");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_LT(took.count(), kOrdinaryCallSeconds) << "an ordinary call waited behind slow clients";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  done = true;
  dribbler.join();
}

// SIGTERM while requests are queued behind the calls in flight: each is
// answered, and every connection, busy or idle, ends without a reset.
TEST_F(ServeLoadTest, StopAnswersEveryRequestReadAndClosesIdleConnectionsCleanly) {
  constexpr int kBusy = 64, kIdle = 16;
  const std::string head = "Host: 127.0.0.1:" + std::to_string(server_->port()) +
                           "\r\nAuthorization: Bearer " + server_->token() + "\r\n";
  // A call of some 70 ms, so that most of the 64 wait for one of the 16 slots
  // when the signal comes a moment after they are sent.
  const std::string body =
      R"({"sql": "with recursive c(x) as (select 1 union all select x + 1 from c )"
      R"(where x < 200000) select count(*) as n from c"})";
  const std::string slow_call = "POST /api/call/1999 HTTP/1.1\r\n" + head +
                                "Content-Type: application/json\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
  std::vector<std::unique_ptr<RawConnection>> connections;
  for (int i = 0; i < kBusy + kIdle; ++i) {
    connections.push_back(std::make_unique<RawConnection>(server_->port()));
    ASSERT_TRUE(connections.back()->connected());
    // A first exchange, so that the server has taken up every connection.
    ASSERT_TRUE(connections.back()->Send("GET /api/functions HTTP/1.1\r\n" + head + "\r\n"));
    ASSERT_EQ(StatusOf(connections.back()->ReadResponse(std::chrono::seconds(30))), 200);
  }
  for (int i = 0; i < kBusy; ++i) ASSERT_TRUE(connections[i]->Send(slow_call));
  EXPECT_EQ(server_->Stop(), 0) << server_->Errors();
  for (int i = 0; i < kBusy + kIdle; ++i) {
    if (i < kBusy) {
      const std::string response = connections[i]->ReadResponse(std::chrono::seconds(5));
      ASSERT_EQ(StatusOf(response), 200) << "connection " << i;
      EXPECT_NE(response.find("[\"200000\"]"), std::string::npos) << response;
    }
    std::string how;
    EXPECT_EQ(connections[i]->ReadUntilClosed(std::chrono::seconds(5), &how), "") << i;
    EXPECT_EQ(how, "closed") << "connection " << i;
  }
  server_.reset();
}

}  // namespace
}  // namespace agenthost
