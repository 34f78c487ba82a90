/*
 * Checks the guard's token, Origin, Host and cookie rules, mostly through tables of header values
 * with the expected verdict. Apart from the random-token test, the guards get a fixed token, so
 * the headers can be written out literally. Loopback and wildcard guards stand side by side in the
 * Origin and Host tests because the same header can be right for one and wrong for the other.
 */
#include "agenthost/serve/access_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace agenthost {
namespace {

TEST(AccessGuardTest, EachRunHasItsOwnLongRandomToken) {
  const AccessGuard first("127.0.0.1", 8610);
  const AccessGuard second("127.0.0.1", 8610);
  // The hex token has 48 characters; the test asks only for a lower bound, so the length may
  // change without breaking it.
  EXPECT_GE(first.token().size(), 32u);
  EXPECT_NE(first.token(), second.token());
  EXPECT_EQ(first.StartUrl(), "http://127.0.0.1:8610/?token=" + first.token());
}

TEST(AccessGuardTest, AdmitsTheTokenByHeaderOrCookieOnly) {
  const AccessGuard guard("127.0.0.1", 8610, "abc123");
  // The refused cases sit next to the accepted ones: a token one character short or long, a scheme
  // with no space after it, and a cookie whose name merely ends in the right one. Extra blanks
  // around the bearer token are trimmed and do no harm.
  const struct {
    std::string authorization, cookie;
    bool admitted;
  } cases[] = {
      {"Bearer abc123", "", true},
      {"Bearer  abc123 ", "", true},
      {"bearer abc123", "", true},
      {"BEARER abc123", "", true},
      {"Bearer", "", false},
      {"Bearerabc123", "", false},
      {"", "agenthost_token=abc123", true},
      {"", "theme=dark; agenthost_token=abc123; x=1", true},
      {"", "", false},
      {"Bearer abc12", "", false},
      {"Bearer abc1234", "", false},
      {"Basic abc123", "", false},
      {"abc123", "", false},
      {"", "agenthost_token=abc124", false},
      {"", "other_token=abc123", false},
      {"", "xagenthost_token=abc123", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(guard.Admits(c.authorization, c.cookie), c.admitted)
        << "[" << c.authorization << "] [" << c.cookie << "]";
  }
}

TEST(AccessGuardTest, AllowsOnlyTheServersOwnOrigin) {
  const AccessGuard loopback("127.0.0.1", 8610, "t");
  const AccessGuard wildcard("0.0.0.0", 8610, "t");
  // The loopback guard refuses a foreign name even when Origin and Host agree, while the wildcard
  // guard accepts such agreement, having no name of its own to compare with. An origin with
  // another port or scheme is another origin.
  const struct {
    const AccessGuard* guard;
    std::string origin, host;
    bool allowed;
  } cases[] = {
      {&loopback, "", "127.0.0.1:8610", true},
      {&loopback, "http://127.0.0.1:8610", "127.0.0.1:8610", true},
      {&loopback, "http://localhost:8610", "localhost:8610", true},
      {&loopback, "http://127.0.0.1:8611", "127.0.0.1:8610", false},
      {&loopback, "https://127.0.0.1:8610", "127.0.0.1:8610", false},
      {&loopback, "null", "127.0.0.1:8610", false},
      // A name that a stranger's DNS points at loopback is not the server's.
      {&loopback, "http://evil.example:8610", "evil.example:8610", false},
      {&wildcard, "http://db-watch.example:8610", "db-watch.example:8610", true},
      {&wildcard, "http://evil.example", "db-watch.example:8610", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.guard->OriginAllowed(c.origin, c.host), c.allowed) << c.origin << " " << c.host;
  }
}

TEST(AccessGuardTest, AllowsOnlyHostsThatNameTheServer) {
  // The wildcard guard asks the system for the machine's name, so the expected value has to come
  // from the same call and cannot be a constant.
  char machine[256] = "";
  ASSERT_EQ(gethostname(machine, sizeof machine - 1), 0);
  const AccessGuard loopback("127.0.0.1", 8610, "t");
  const AccessGuard named("db-watch.example", 8610, "t");
  const AccessGuard wildcard("0.0.0.0", 8610, "t");
  // A Host without the port is refused for both kinds of guard, and brackets alone do not make an
  // address: "[evil]" fails as IPv6. The named guard does not take localhost, which belongs to
  // loopback servers and wildcards.
  const struct {
    const AccessGuard* guard;
    std::string host;
    bool allowed;
  } cases[] = {
      {&loopback, "127.0.0.1:8610", true},
      {&loopback, "localhost:8610", true},
      {&loopback, "LOCALHOST:8610", true},
      {&loopback, "[::1]:8610", true},
      {&loopback, "127.0.0.1", false},
      {&loopback, "127.0.0.1:8611", false},
      {&loopback, "evil.example:8610", false},
      {&loopback, "", false},
      {&named, "db-watch.example:8610", true},
      {&named, "localhost:8610", false},
      {&wildcard, "10.1.2.3:8610", true},
      {&wildcard, "[fe80::1]:8610", true},
      {&wildcard, "localhost:8610", true},
      {&wildcard, std::string(machine) + ":8610", true},
      {&wildcard, "10.1.2.3:8611", false},
      {&wildcard, "10.1.2.3", false},
      {&wildcard, "evil.example:8610", false},
      {&wildcard, "[evil]:8610", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.guard->HostAllowed(c.host), c.allowed) << c.host;
}

TEST(AccessGuardTest, CookieIsKeptFromScriptsAndOtherSites) {
  // HttpOnly hides the cookie from page scripts, and SameSite=Strict keeps browsers from sending
  // it with requests that other sites start.
  const std::string cookie = AccessGuard("127.0.0.1", 1, "t").CookieHeader();
  EXPECT_EQ(cookie, "agenthost_token=t; Path=/; HttpOnly; SameSite=Strict");
}

}  // namespace
}  // namespace agenthost
