// What agenthost serve refuses before any function runs: other hosts, HEAD
// for POST-only functions, requests beyond its bounds.
#include "agenthost/serve/tests/raw_connection.h"
#include "agenthost/serve/tests/serve_fixture.h"

namespace agenthost {
namespace {

// The longest wait for a response in these tests; a server that waits for more input instead of
// refusing shows as a failure after it.
constexpr std::chrono::seconds kPatience(5);

// Works with raw bytes because the requests here include wrong hosts, contradictory lengths and
// odd chunks, which an HTTP client library would not readily send.
class ServeWallsTest : public ServeTest {
 protected:
  std::string Authority() const { return "127.0.0.1:" + std::to_string(server_->port()); }
  // One raw request's response, on a connection of its own.
  std::string Exchange(const std::string& request) {
    // A fresh connection each time, so a refusal that closes it cannot disturb the next request.
    RawConnection connection(server_->port());
    // Not ASSERT_TRUE, which returns without a value and so does not compile in a function that
    // returns a string.
    EXPECT_TRUE(connection.connected());
    connection.Send(request);
    return connection.ReadResponse(kPatience);
  }
};

TEST_F(ServeWallsTest, RefusesRequestsForAnotherHostOnEveryPath) {
  const std::string port = std::to_string(server_->port());
  // In turn: a foreign name, a name that merely begins with the served address, a wrong port, a
  // missing port and an empty field. Each request carries the valid token, so 421 can only be due
  // to the host.
  for (const std::string& host : std::vector<std::string>{
           "evil.example:" + port, "127.0.0.1.evil.example:" + port, "127.0.0.1:1", "127.0.0.1",
           ""}) {
    for (const char* path : {"/metrics", "/api/functions", "/api/history", "/", "/console.js"}) {
      const std::string response = Exchange(std::string("GET ") + path + " HTTP/1.1\r\nHost: " +
                                            host + "\r\nAuthorization: Bearer " +
                                            server_->token() + "\r\n\r\n");
      EXPECT_EQ(StatusOf(response), 421) << host << " " << path << "\n" << response;
    }
  }
  // The names of the loopback interface are accepted with the right port, in either case and in
  // IPv6 brackets. No token is sent, so the host alone decides here.
  for (const std::string& host : std::vector<std::string>{
           Authority(), "localhost:" + port, "LocalHost:" + port, "[::1]:" + port}) {
    EXPECT_EQ(StatusOf(Exchange("GET /metrics HTTP/1.1\r\nHost: " + host + "\r\n\r\n")), 200)
        << host;
  }
}

TEST_F(ServeWallsTest, AnswersHeadAsGetSoPostOnlyFunctionsCallNothing) {
  // The last entry calls by name instead of number, so the refusal has to hold for both ways of
  // addressing a function.
  for (const char* function : {"1017", "1018", "1019", "1999", "mf_KillSession"}) {
    const httplib::Result reply = client_->Head((std::string("/api/call/") + function).c_str());
    ASSERT_TRUE(reply) << function;
    EXPECT_EQ(reply->status, 405) << function;
    EXPECT_EQ(reply->get_header_value("Allow"), "POST") << function;
    EXPECT_EQ(reply->body, "") << function;
  }
  const std::string metrics = Metrics();
  // A call that had run would have left a series with its function label, whatever its outcome.
  for (const char* function : {"1017", "1018", "1019"}) {
    EXPECT_EQ(metrics.find(std::string("function=\"") + function + "\""), std::string::npos)
        << function;
  }
  const httplib::Result deadlock = Post("1016", "{}");
  ASSERT_TRUE(deadlock);
  EXPECT_EQ(ParseJson(deadlock->body)["datasets"][0]["rows"].size(), 3u) << "no session ended";

  // 1003 may be called by GET, so HEAD must succeed and announce the length of the body that GET
  // sends, without sending it.
  const httplib::Result head = client_->Head("/api/call/1003");
  const httplib::Result get = client_->Get("/api/call/1003");
  ASSERT_TRUE(head && get);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(get->body.size()));
}

// None of the requests carries a token. If the token were checked first they would all give 401,
// as only the last one, which keeps within the bounds, does.
TEST_F(ServeWallsTest, BoundsARequestBeforeItsTokenIsChecked) {
  const std::string host = "Host: " + Authority() + "\r\n";
  std::string many_fields = "GET /api/functions HTTP/1.1\r\n" + host;
  // These fields come to less than 3 KiB together, far below the single field of 20 KiB in the
  // next case, so it is their number that counts here.
  for (int i = 0; i < 200; ++i) many_fields += "X-Filler: " + std::to_string(i) + "\r\n";
  std::string chunked = "POST /api/call/1999 HTTP/1.1\r\n" + host +
                        "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Chunk sizes are hexadecimal: 10000 is 65536 bytes, and 40 of them make 2.5 MiB. No total is
  // announced, so the server can find the excess only by counting as it reads.
  for (int i = 0; i < 40; ++i) chunked += "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
  chunked += "0\r\n\r\n";
  // The case of 2 MiB sends its header and no body, so the 413 has to come from the announced
  // length alone. A length together with chunks leaves the end of the body ambiguous and is
  // refused even though the body is tiny.
  const struct {
    const char* name;
    std::string request;
    int status;
  } cases[] = {
      {"200 header fields", many_fields + "\r\n", 431},
      {"a field of 20 KiB", "GET / HTTP/1.1\r\n" + host + "X: " + std::string(20 << 10, 'y') +
                                "\r\n\r\n", 431},
      {"a length of 2 MiB", "POST /api/call/1003 HTTP/1.1\r\n" + host +
                                "Content-Length: 2097152\r\n\r\n", 413},
      {"2.5 MiB in chunks", chunked, 413},
      {"a length and chunks", "POST /api/call/1003 HTTP/1.1\r\n" + host +
                                  "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n{}",
       400},
      {"no token, within bounds", "GET /api/functions HTTP/1.1\r\n" + host + "\r\n", 401},
  };
  const long resident_before = ResidentKilobytes(server_->pid());
  for (const auto& c : cases) {
    const std::string response = Exchange(c.request);
    EXPECT_EQ(StatusOf(response), c.status) << c.name << "\n" << response.substr(0, 300);
  }
  // Both readings are in kB, so the growth allowed over all six requests together is 16 MiB.
  EXPECT_LT(ResidentKilobytes(server_->pid()) - resident_before, 16 * 1024)
      << "no request was read whole";
}

TEST_F(ServeWallsTest, ReadsChunkedBodiesAndAnswersPipelinedRequestsInOrder) {
  // The scheme is in lower case on purpose, where the other raw requests write Bearer: its case
  // must not matter.
  const std::string head = "Host: " + Authority() + "\r\nAuthorization: bearer " +
                           server_->token() + "\r\n";
  RawConnection connection(server_->port());
  ASSERT_TRUE(connection.connected());
  const std::string body = R"({"sql": "select count(*) as n from v$session"})";
  char size[16];
  // The body has 46 bytes, so the first chunk has 36, written as 24 in hexadecimal, and the second
  // has ten, written as a. The cut falls inside v$session, so the query works only if the chunks
  // are joined exactly.
  std::snprintf(size, sizeof size, "%zx", body.size() - 10);
  // Both requests leave in one piece, before any reply is read. The server must find the end of
  // the chunked body to see where the GET begins.
  connection.Send("POST /api/call/1999 HTTP/1.1\r\n" + head +
                  "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
                  size + "\r\n" + body.substr(0, body.size() - 10) + "\r\na\r\n" +
                  body.substr(body.size() - 10) + "\r\n0\r\n\r\n" +
                  "GET /api/call/1003 HTTP/1.1\r\n" + head + "\r\n");
  const std::string first = connection.ReadResponse(kPatience);
  const std::string second = connection.ReadResponse(kPatience);
  ASSERT_EQ(StatusOf(first), 200) << first;
  // The body starts after the blank line, four characters past its start. The two functions give
  // different results, so replies in the wrong order would fail both comparisons.
  EXPECT_EQ(WithoutAccounting(ParseJson(first.substr(first.find("\r\n\r\n") + 4))),
            CommandJson({"1999", "sql=select count(*) as n from v$session"}));
  ASSERT_EQ(StatusOf(second), 200) << second;
  EXPECT_EQ(WithoutAccounting(ParseJson(second.substr(second.find("\r\n\r\n") + 4))),
            CommandJson({"1003"}));
}

}  // namespace
}  // namespace agenthost
