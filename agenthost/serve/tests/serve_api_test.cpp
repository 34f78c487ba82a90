// agenthost serve's JSON API, used over loopback as any client uses it.
#include <signal.h>

#include <atomic>
#include <thread>

#include "agenthost/picture/svg_document.h"
#include "agenthost/serve/tests/serve_fixture.h"

namespace agenthost {
namespace {

// Counts occurrences of part in text. The search goes on one character after each hit, so
// overlapping ones count too: "aa" is in "aaa" twice.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The expected replies are not written out but taken from CommandJson with the same arguments, so
// that the API and the command cannot drift apart. WithoutAccounting first removes the part that
// the API adds.
TEST_F(ServeTest, CallsAnswerWhatTheCommandPrintsPlusTheirAccounting) {
  // Functions are named by number or by caption, and parameters reach the command as name=value
  // words. An empty body, as for 1016, means no parameters just as "{}" does.
  const struct {
    std::string function, body;
    std::vector<std::string> command;
  } cases[] = {
      {"1011", "{}", {"1011"}},
      {"mf_GetTablespaceInfo", R"({"version": 9})", {"mf_GetTablespaceInfo", "version=9"}},
      {"1016", "", {"1016"}},
      {"1020", "{}", {"1020"}},
      {"1999", R"({"sql": "select '执行' as t, 7 as n"})", {"1999", "sql=select '执行' as t, 7 as n"}},
      {"1003", R"({"data_source": "elsewhere"})", {"1003", "data_source=elsewhere"}},
  };
  for (const auto& c : cases) {
    const httplib::Result reply = Post(c.function, c.body);
    ASSERT_TRUE(reply) << c.function;
    EXPECT_EQ(reply->status, 200) << reply->body;
    const nlohmann::json json = ParseJson(reply->body);
    EXPECT_EQ(WithoutAccounting(json), CommandJson(c.command)) << c.function;
    EXPECT_EQ(json["accounting"]["balanced"], true) << reply->body;
    EXPECT_EQ(json["accounting"]["problems"], nlohmann::json::array());
  }
  const httplib::Result reply = Post("1011", "{}");
  ASSERT_TRUE(reply);
  // Balanced accounts would also be reported for a call that took nothing, so this checks that a
  // connection really was obtained and then given back once.
  EXPECT_EQ(ParseJson(reply->body)["accounting"]["objects"]["connection"],
            (nlohmann::json{{"obtained", 1}, {"given_back", 1}}));
  // A read-only function may also be called with GET and a query.
  const httplib::Result get = client_->Get("/api/call/1004?version=9");
  ASSERT_TRUE(get);
  EXPECT_EQ(WithoutAccounting(ParseJson(get->body)), CommandJson({"1004", "version=9"}));
}

TEST_F(ServeTest, ListsTheAnnouncedFunctionsAndTheirOwnList) {
  const httplib::Result reply = client_->Get("/api/functions");
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->status, 200);
  const nlohmann::json json = ParseJson(reply->body);
  // The number of functions and the first entry are fixed here, so a plug-in that announces
  // another function needs this test changed.
  ASSERT_EQ(json["functions"].size(), 22u);
  EXPECT_EQ(json["functions"][0],
            (nlohmann::json{{"ordinal", 0}, {"function_id", 1000}, {"caption", "mf_GetActionList"},
                            {"version", 0}, {"post_only", false}}));
  std::vector<int> post_only;
  for (const nlohmann::json& function : json["functions"]) {
    if (function["post_only"] == true) post_only.push_back(function["function_id"]);
  }
  // The ids come in the order of announcement. The test of refused requests below shows what the
  // mark means for 1017 and 1999: GET answers 405.
  EXPECT_EQ(post_only, (std::vector<int>{1017, 1018, 1019, 1999}));
  EXPECT_EQ(json["version"], "V8.0.6.7");
  EXPECT_EQ(json["data_sources"], nlohmann::json::array({"agentsvr"}));
  EXPECT_EQ(WithoutAccounting(json["action_list"]), CommandJson({"1000"}));
}

// Sends requests that are wrong in one way each, then looks at the metrics and the deadlock to
// make sure that none of them reached the plug-in.
TEST_F(ServeTest, RefusesBadRequestsWithTheCauseAndCallsNothing) {
  // The first body lacks its closing brace. 2905.5 is a valid JSON number but not an integer, and
  // the "#" of "serial#" is written %23 in a query because a bare one would start the fragment.
  const struct {
    std::string method, path, body, type;
    int status;
    std::string error;
  } cases[] = {
      {"POST", "/api/call/1999", R"({"sql": "select 1")", "application/json", 400,
       "the body is not JSON"},
      {"POST", "/api/call/1999", "[1]", "application/json", 400,
       "the body must be a JSON object of parameters"},
      {"POST", "/api/call/1999", R"({"sql": "select '😀'"})", "application/json", 400,
       "parameter 'sql' holds a character that GBK cannot hold"},
      {"POST", "/api/call/1017", R"({"sid": 41, "serial#": 2905.5})", "application/json", 400,
       "parameter 'serial#' must be an integer or a string, not number"},
      {"POST", "/api/call/1017", R"({"sid": 41})", "text/plain", 415,
       "the body must be application/json"},
      {"POST", "/api/call/mf_NoSuchThing", "{}", "application/json", 404,
       "unknown function 'mf_NoSuchThing'"},
      {"POST", "/api/call/1021", "{}", "application/json", 404, "unknown function '1021'"},
      {"GET", "/api/call/1017?sid=41&serial%23=2905", "", "", 405,
       "function 1017 changes the database or runs the client's SQL: use POST"},
      {"GET", "/api/call/1999?sql=select%201", "", "", 405,
       "function 1999 changes the database or runs the client's SQL: use POST"},
      {"GET", "/api/nothing", "", "", 404, "no such API: GET /api/nothing"},
  };
  for (const auto& c : cases) {
    const httplib::Result reply = c.method == "GET"
                                      ? client_->Get(c.path.c_str())
                                      : client_->Post(c.path.c_str(), c.body, c.type.c_str());
    ASSERT_TRUE(reply) << c.path;
    EXPECT_EQ(reply->status, c.status) << c.path << " " << c.body;
    // The whole body is compared, so a refusal must hold the error and nothing else.
    EXPECT_EQ(ParseJson(reply->body), (nlohmann::json{{"error", c.error}})) << c.path;
  }
  // 2 << 20 is 2,097,152, so the text alone is 2 MiB and the body a little more. The answer 413
  // says that the body is too large.
  const httplib::Result big =
      Post("1999", "{\"sql\": \"" + std::string(2 << 20, 'x') + "\"}");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  // The origin belongs to the text searched for, because the collector calls 1999 itself for the
  // sessions limit and may have been counted. It does not call 1017, so that function must not
  // appear at all.
  const std::string metrics = Metrics();
  EXPECT_EQ(metrics.find("function=\"1999\",caption=\"mf_GetInfoCust\",origin=\"client\""),
            std::string::npos)
      << metrics;
  EXPECT_EQ(metrics.find("function=\"1017\""), std::string::npos) << metrics;
  // The session of the refused 1017 still waits in the deadlock.
  const httplib::Result deadlock = Post("1016", "{}");
  // Three rows mean that the deadlock is whole. A refused request that had still ended session 41
  // would show here.
  ASSERT_TRUE(deadlock);
  EXPECT_EQ(ParseJson(deadlock->body)["datasets"][0]["rows"].size(), 3u);
}

// Goes through the ways in: no token, a wrong one, a foreign origin, and the cookie that the
// printed URL sets. The stranger is a client without the token, while client_ gets its calls
// answered.
TEST_F(ServeTest, OnlyTheTokenAndTheServersOwnOriginGetIn) {
  const std::unique_ptr<httplib::Client> stranger = server_->Stranger();
  for (const char* path : {"/api/functions", "/api/deadlock.svg", "/", "/console.js"}) {
    const httplib::Result reply = stranger->Get(path);
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->status, 401) << path;
  }
  // The token with one character added must fail, so a comparison of the beginning alone would not
  // pass this test.
  const httplib::Result wrong =
      stranger->Get("/api/functions", {{"Authorization", "Bearer " + server_->token() + "0"}});
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 401);
  EXPECT_EQ(ParseJson(wrong->body)["error"], "the access token is missing or wrong");
  const httplib::Result killed_by_stranger =
      stranger->Post("/api/call/1017", R"({"sid": 41, "serial#": 2905})", "application/json");
  ASSERT_TRUE(killed_by_stranger);
  EXPECT_EQ(killed_by_stranger->status, 401);

  const std::string own = "http://127.0.0.1:" + std::to_string(server_->port());
  // The token alone is not enough when a request names another origin. The second case has the
  // server's host but a different port, which makes it a different origin; only the full match is
  // let in.
  for (const auto& [origin, status] : {std::pair<std::string, int>{"http://evil.example", 403},
                                       {"http://127.0.0.1:1", 403},
                                       {own, 200}}) {
    const httplib::Result reply = client_->Post("/api/call/1003", {{"Origin", origin}}, "{}",
                                                "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, status) << origin;
  }
  const httplib::Result metrics = stranger->Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->status, 200) << "metrics are read-only and open";

  // The printed URL leaves the token in a cookie that serves the console and the API.
  const std::string token_path = server_->url().substr(server_->url().find("/?token="));
  const httplib::Result signed_in = stranger->Get(token_path.c_str());
  ASSERT_TRUE(signed_in);
  // The redirect to "/" leads the browser to a page whose address no longer holds the token.
  EXPECT_EQ(signed_in->status, 303);
  EXPECT_EQ(signed_in->get_header_value("Location"), "/");
  const std::string cookie = signed_in->get_header_value("Set-Cookie");
  // HttpOnly keeps the cookie from scripts in the page, and SameSite=Strict keeps the browser from
  // sending it with requests that other sites start.
  EXPECT_EQ(cookie, "agenthost_token=" + server_->token() + "; Path=/; HttpOnly; SameSite=Strict");
  // A client sends back only the name and value, so the attributes after the first semicolon are
  // cut off.
  const httplib::Headers with_cookie = {{"Cookie", cookie.substr(0, cookie.find(';'))}};
  for (const char* path : {"/", "/console.js", "/console.css", "/api/functions"}) {
    const httplib::Result reply = stranger->Get(path, with_cookie);
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->status, 200) << path;
  }
  const httplib::Result bad_url = stranger->Get("/?token=guess");
  ASSERT_TRUE(bad_url);
  EXPECT_EQ(bad_url->status, 401);
  // A wrong token must not leave a cookie behind, not even a useless one.
  EXPECT_FALSE(bad_url->has_header("Set-Cookie"));

  // The token appears once in what the server writes: the URL it printed.
  EXPECT_EQ(Count(server_->Output(), server_->token()), 1u);
  EXPECT_EQ(Count(server_->Errors(), server_->token()), 0u);
}

// Follows one deadlock from its picture to its end, by ending a session in the cycle through the
// API and drawing again.
TEST_F(ServeTest, DrawsTheDeadlockAndShowsItGoneAfterASessionEnds) {
  const httplib::Result picture = client_->Get("/api/deadlock.svg");
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->status, 200) << picture->body;
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/svg+xml");
  SvgDocument document;
  std::string error;
  ASSERT_TRUE(ParseSvg(picture->body, &document, &error)) << error;
  // One node group is drawn for each of the three sessions that wait for one another.
  EXPECT_EQ(document.node_groups, 3);
  EXPECT_TRUE(document.Shows("sid 57, serial# 3318"));

  const httplib::Result killed = Post("1017", R"({"sid": 57, "serial#": 3318})");
  ASSERT_TRUE(killed);
  EXPECT_EQ(killed->status, 200);
  // The status 200 only says that the call was answered; the result 0 says that the plug-in
  // carried it out.
  EXPECT_EQ(ParseJson(killed->body)["result"], 0) << killed->body;

  const httplib::Result after = client_->Get("/api/deadlock.svg");
  ASSERT_TRUE(after);
  SvgDocument none;
  ASSERT_TRUE(ParseSvg(after->body, &none, &error)) << error;
  // Ending one session breaks the cycle for the other two as well, so the picture holds this
  // sentence as its only text.
  EXPECT_EQ(none.texts, std::vector<std::string>{"No deadlock: no session waits in a cycle."});

  const httplib::Result elsewhere = client_->Get("/api/deadlock.svg?data_source=elsewhere");
  ASSERT_TRUE(elsewhere);
  // A picture needs figures to draw, so a failed call becomes 502 here. The body still carries the
  // plug-in's reply with its result.
  EXPECT_EQ(elsewhere->status, 502);
  EXPECT_EQ(ParseJson(elsewhere->body)["reply"]["result"], -1);
}

// Eight clients post without pause while the server is told to stop. Before the stop every request
// must succeed; after it a client may be refused, and that refusal ends its loop.
TEST_F(ServeTest, StopsOnSignalAfterFinishingTheCallsInFlight) {
  std::atomic<int> answered{0}, wrong{0};
  std::atomic<bool> stop_sent{false};
  std::vector<std::thread> clients;
  for (int i = 0; i < 8; ++i) {
    clients.emplace_back([&] {
      const std::unique_ptr<httplib::Client> client = server_->Client();
      while (true) {
        const bool after_stop = stop_sent;
        const httplib::Result reply = client->Post("/api/call/1011", "{}", "application/json");
        if (!reply) {
          // stop_sent is read again after the failure, because the stop may come while the request
          // is under way. A lost reply counts as wrong only if no stop had been sent by then.
          if (!after_stop && !stop_sent) ++wrong;  // refused only once stopping
          return;
        }
        if (reply->status != 200 || ParseJson(reply->body)["result"] != 0) ++wrong;
        ++answered;
      }
    });
  }
  while (answered < 40) std::this_thread::yield();
  // Set before the stop itself, so that a client refused during Stop already sees it. The other
  // way round, such a refusal would be counted as wrong.
  stop_sent = true;
  EXPECT_EQ(server_->Stop(), 0) << server_->Errors();
  // The clients leave their loops only when a request fails, so joining them before the stop would
  // wait for ever. The count in wrong is final once all have been joined.
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(wrong, 0) << "every call in flight was answered in full";
  EXPECT_NE(server_->Output().find("agenthost serve: stopped"), std::string::npos);
  server_.reset();
}

TEST_F(ServeTest, CallThatKeepsAHostObjectAnswers500AndIsCounted) {
  // This plug-in's 1011 takes a connection and does not release it, which leaves the call's
  // accounts unbalanced.
  Restart(LEAKY_PLUGIN);
  const httplib::Result reply = Post("1011", "{}");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 500);
  const nlohmann::json json = ParseJson(reply->body);
  EXPECT_EQ(json["accounting"]["balanced"], false);
  EXPECT_EQ(json["accounting"]["problems"],
            nlohmann::json::array({"connection #0 given back 0 times with Release"}));
  // The data set still comes with the 500, so the client sees both what the function answered and
  // what it kept.
  EXPECT_EQ(json["datasets"][0]["rows"], nlohmann::json::parse(R"([[1]])"));
  // The line end belongs to the text, so that a count of 10 would not pass for 1. The origin
  // matters as well, since the collector calls 1011 too and its faults are counted apart.
  EXPECT_NE(Metrics().find("agenthost_call_accounting_faults_total{function=\"1011\","
                           "caption=\"mf_KeepConnection\",origin=\"client\"} 1\n"),
            std::string::npos);
}

// Runs the program with command lines that cannot start a server and checks the exit status and
// the error. Bad options, a bad configuration and a plug-in that does not load give 2; an address
// that cannot be listened on gives 1.
TEST(ServeCommandTest, BadStartsSayWhyInOneLine) {
  ScratchFolder folder;
  const std::string config = folder.Write("bad.ini", "[data_sources]\nx = /nonexistent/dir/lab.db\n");
  // The last case asks for an address from a range reserved for documentation, which the machine
  // running the test should not have, so listening there fails.
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string error;
  } cases[] = {
      {{"serve", "--listen", "localhost"}, 2, "agenthost: --listen needs ADDRESS:PORT"},
      {{"serve", "--threads", "0"}, 2, "agenthost: --threads needs a number from 1 to 256"},
      {{"--config", config, "serve", "--listen", "127.0.0.1:0"}, 2, "agenthost: "},
      {{"--library", "/nonexistent/plugin.so", "serve"}, 2,
       "agenthost: cannot load plug-in /nonexistent/plugin.so: "},
      {{"serve", "--listen", "192.0.2.1:1"}, 1, "agenthost: cannot listen on 192.0.2.1:1"},
  };
  // Made first, so that the line saying a lab was made is not among them.
  ASSERT_EQ(RunAgenthost({"lab-reset"}, folder.path() + "/lab.db", folder).status, 0);
  for (const auto& c : cases) {
    const CommandRun run = RunAgenthost(c.arguments, folder.path() + "/lab.db", folder);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
    // Exactly one line end means that the message is one whole line with nothing before or after
    // it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST(ServeCommandTest, SaysTheConfigurationsWarningsAtStartAsTheCommandDoes) {
  ScratchFolder folder;
  // The default names "ora91" while the section defines "ora19", so the configuration loads but
  // its default leads nowhere. That calls for a warning, not a refusal.
  const std::string config = folder.Write(
      "host.ini", "[args]\ndefault_data_source = ora91\n[data_sources]\nora19 = lab.db\n");
  const CommandRun reset = RunAgenthost({"--config", config, "lab-reset"}, "", folder);
  ASSERT_EQ(reset.status, 0) << reset.err;
  const std::string warning = "agenthost: warning: " + config +
                              ": [args] default_data_source 'ora91' names no data source of "
                              "[data_sources]; calls without a data source will find no lab\n";
  // The whole error output is compared, so the warning must come once and alone. The server
  // started below has to write the very same text.
  EXPECT_EQ(reset.err, warning);
  std::string error;
  const std::unique_ptr<ServeProcess> server = ServeProcess::Start(
      AGENTHOST_EXECUTABLE, {"--config", config, "--library", PluginPath()}, folder.path(), &error);
  ASSERT_NE(server, nullptr) << error;
  EXPECT_EQ(server->Errors(), warning);
  // The call names its data source, since the default of this configuration finds no lab. Its
  // success shows that the warning does not keep the server from working.
  const httplib::Result reply = server->Client()->Post(
      "/api/call/1003", R"({"data_source": "ora19"})", "application/json");
  ASSERT_TRUE(reply);
  EXPECT_EQ(ParseJson(reply->body)["result"], 0) << reply->body;
  EXPECT_EQ(server->Stop(), 0);
}

}  // namespace
}  // namespace agenthost
