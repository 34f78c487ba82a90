/*
 * Runs RequestFraming on one end of a socket pair while the test plays the client on the other,
 * and compares the outcome and the text handed on. An eventfd stands for the stop signal. Tests in
 * which the client must act while Next is blocked write from a second thread and join it before
 * the sockets are closed.
 */
#include "agenthost/serve/request_framing.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace agenthost {
namespace {

using Outcome = RequestFraming::Outcome;

// A connection whose client side the test writes.
class RequestFramingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
    // The counter starts at zero, so the descriptor is not readable until a test writes to it.
    stop_ = eventfd(0, 0);
    ASSERT_GE(stop_, 0);
  }
  void TearDown() override {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
    close(stop_);
  }
  void Send(const std::string& bytes) {
    // One blocking write, often before anything reads, so the bytes must fit the socket's buffer.
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the server side wrote back, without waiting.
  std::string Written() {
    char buffer[256];
    const ssize_t n = recv(fds_[1], buffer, sizeof buffer, MSG_DONTWAIT);
    return n > 0 ? std::string(buffer, n) : "";
  }
  // Each call gives an object with an empty buffer of its own; what an earlier one had read ahead
  // is gone with it.
  RequestFraming Framing() { return RequestFraming(fds_[0], stop_); }
  RequestFraming Framing(RequestFraming::Deadlines deadlines) {
    return RequestFraming(fds_[0], stop_, deadlines);
  }

  int fds_[2] = {-1, -1};
  int stop_ = -1;
};

TEST_F(RequestFramingTest, HandsOnEachRequestWithItsBodyFramedByLength) {
  const struct {
    const char* name;
    std::string sent;
    std::string handed_on;
  } cases[] = {
      {"no body", "GET / HTTP/1.1\r\nHost: h\r\n\r\n", "GET / HTTP/1.1\r\nHost: h\r\n\r\n"},
      {"blank lines before it", "\r\n\r\nGET / HTTP/1.1\r\nHost: h\r\n\r\n",
       "GET / HTTP/1.1\r\nHost: h\r\n\r\n"},
      {"bare line feeds", "GET / HTTP/1.1\nHost: h\n\n", "GET / HTTP/1.1\r\nHost: h\r\n\r\n"},
      {"a length", "POST /a HTTP/1.1\r\ncontent-length: 3\r\nX: y\r\n\r\nabc",
       "POST /a HTTP/1.1\r\nX: y\r\nContent-Length: 3\r\n\r\nabc"},
      {"chunks with an extension and a trailer",
       "POST /a HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n"
       "3;x=1\r\nabc\r\nA\r\n0123456789\r\n0\r\nTrailer: t\r\n\r\n",
       "POST /a HTTP/1.1\r\nContent-Length: 13\r\n\r\nabc0123456789"},
  };
  // The cases share one connection, which works because each sends exactly one request and leaves
  // nothing unread. In the chunked case 3 and hexadecimal A make 13 bytes.
  for (const auto& c : cases) {
    Send(c.sent);
    RequestFraming framing = Framing();
    std::string request;
    EXPECT_EQ(framing.Next(&request), Outcome::kRequest) << c.name;
    EXPECT_EQ(request, c.handed_on) << c.name;
  }
}

TEST_F(RequestFramingTest, ReadsPipelinedRequestsOneByOne) {
  Send("GET /1 HTTP/1.1\r\n\r\nPOST /2 HTTP/1.1\r\nContent-Length: 2\r\n\r\nokGET /3 HTTP/1.1\r\n\r\n");
  // Ends the client's stream, so that the fourth call finds a close between requests rather than
  // waiting until it is idle.
  shutdown(fds_[1], SHUT_WR);
  // One object for all the requests, as the first read may take more than one of them into its
  // buffer.
  RequestFraming framing = Framing();
  std::string request;
  for (const char* expected :
       {"GET /1 HTTP/1.1\r\n\r\n", "POST /2 HTTP/1.1\r\nContent-Length: 2\r\n\r\nok",
        "GET /3 HTTP/1.1\r\n\r\n"}) {
    ASSERT_EQ(framing.Next(&request), Outcome::kRequest);
    EXPECT_EQ(request, expected);
  }
  EXPECT_EQ(framing.Next(&request), Outcome::kClosed);
}

TEST_F(RequestFramingTest, RefusesWhatExceedsItsBoundsOrCannotBeFramedSafely) {
  std::string many_fields = "GET / HTTP/1.1\r\n";
  // The <= makes 101 fields, one more than the bound.
  for (size_t i = 0; i <= RequestFraming::kMaxHeaderFields; ++i) many_fields += "X: y\r\n";
  const std::string chunk(64 * 1024, 'x');
  std::string chunked = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Hexadecimal 10000 is 65536, so sixteen chunks fill 1 MiB exactly and the seventeenth is
  // refused at its size line.
  for (int i = 0; i < 17; ++i) chunked += "10000\r\n" + chunk + "\r\n";
  const struct {
    const char* name;
    std::string sent;
    Outcome outcome;
  } cases[] = {
      {"too many fields", many_fields + "\r\n", Outcome::kHeadTooLarge},
      {"a field too long", "GET / HTTP/1.1\r\nX: " + std::string(17 * 1024, 'y') + "\r\n\r\n",
       Outcome::kHeadTooLarge},
      {"a head without end", "GET / HTTP/1.1\r\nX: " + std::string(17 * 1024, 'y'),
       Outcome::kHeadTooLarge},
      {"a length too large", "POST / HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n",
       Outcome::kBodyTooLarge},
      {"chunks too large", chunked, Outcome::kBodyTooLarge},
      {"a chunk size too large", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
       "ffffffffffffffffff\r\n", Outcome::kMalformed},
      {"length and chunks", "POST / HTTP/1.1\r\nContent-Length: 3\r\n"
       "Transfer-Encoding: chunked\r\n\r\n", Outcome::kMalformed},
      {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n",
       Outcome::kMalformed},
      {"a signed length", "POST / HTTP/1.1\r\nContent-Length: +3\r\n\r\nabc", Outcome::kMalformed},
      {"another coding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n",
       Outcome::kMalformed},
      {"a bad chunk size", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
       Outcome::kMalformed},
      {"a folded field", "GET / HTTP/1.1\r\nX: y\r\n  z\r\n\r\n", Outcome::kMalformed},
      {"a space before the colon", "GET / HTTP/1.1\r\nX : y\r\n\r\n", Outcome::kMalformed},
  };
  // Each case gets its own pair, since a refused request leaves unread bytes that the next case
  // would take for its own.
  for (const auto& c : cases) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // Written from a thread of its own: the framing stops reading early.
    std::thread client([&] {
      size_t sent = 0;
      while (sent < c.sent.size()) {
        const ssize_t n = send(fds[1], c.sent.data() + sent, c.sent.size() - sent, MSG_NOSIGNAL);
        // Sending fails once the other end is shut down, which is expected here and only ends the
        // loop.
        if (n <= 0) break;
        sent += n;
      }
      shutdown(fds[1], SHUT_WR);
    });
    RequestFraming framing(fds[0], stop_);
    std::string request;
    EXPECT_EQ(framing.Next(&request), c.outcome) << c.name;
    // Every outcome in this table must have a status to answer with.
    EXPECT_NE(RequestFraming::Status(c.outcome), 0);
    // Has to come before the join: a client blocked on a full socket buffer is woken by it and
    // would otherwise never finish. The descriptors are closed only after the join, as the thread
    // uses one of them.
    shutdown(fds[0], SHUT_RDWR);
    client.join();
    close(fds[0]);
    close(fds[1]);
  }
}

TEST_F(RequestFramingTest, SaysContinueToAClientThatWaitsForIt) {
  Send("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
  std::thread body([this] {
    // The pause lets Next see the head alone. Had the body come along with it, no interim answer
    // would be sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Send("ok");
  });
  RequestFraming framing = Framing();
  std::string request;
  EXPECT_EQ(framing.Next(&request), Outcome::kRequest);
  body.join();
  // Expect is gone from the text handed on.
  EXPECT_EQ(request, "POST / HTTP/1.1\r\nContent-Length: 2\r\n\r\nok");
  EXPECT_EQ(Written(), "HTTP/1.1 100 Continue\r\n\r\n");
}

TEST_F(RequestFramingTest, TimesOutASlowRequestAndAnIdleConnection) {
  const RequestFraming::Deadlines short_ones = {std::chrono::milliseconds(100),
                                               std::chrono::milliseconds(200)};
  std::string request;
  // Nothing has been sent, so the idle deadline of 100 ms ends the call.
  EXPECT_EQ(Framing(short_ones).Next(&request), Outcome::kIdle);
  RequestFraming framing = Framing(short_ones);
  std::thread slow([this] {
    // Sixteen bytes 20 ms apart take about 320 ms, beyond the 200 ms for a request, though each
    // gap is well below the idle limit. The empty line never comes, so only the deadline can end
    // the call.
    for (char c : std::string("GET / HTTP/1.1\r\n")) {
      Send(std::string(1, c));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  EXPECT_EQ(framing.Next(&request), Outcome::kTimeout) << "a byte now and then is not enough";
  slow.join();
}

TEST_F(RequestFramingTest, StopsWaitingForANextRequestButReadsOneBegun) {
  // An eventfd takes its value as eight bytes.
  const uint64_t one = 1;
  ASSERT_EQ(write(stop_, &one, sizeof one), static_cast<ssize_t>(sizeof one));
  std::string request;
  // Nothing reads the counter, so stop_ stays readable for the second call as well.
  EXPECT_EQ(Framing().Next(&request), Outcome::kStopped);
  Send("GET / HTTP/1.1\r\n\r\n");
  // Data and stop are both ready now, and Fill looks at the data first.
  EXPECT_EQ(Framing().Next(&request), Outcome::kRequest);
}

}  // namespace
}  // namespace agenthost
