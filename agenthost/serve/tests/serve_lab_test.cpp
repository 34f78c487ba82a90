// The lab's walls and its reset as a running server meets them: the lab
// connections it keeps across calls must carry nothing of one call into the
// next, and must read the lab that a reset from elsewhere put in place.
#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "agenthost/serve/tests/serve_fixture.h"

namespace agenthost {
namespace {

class ServeLabTest : public ServeTest {
 protected:
  // The reply of 1999 running sql, without its accounting, which must balance.
  nlohmann::json Sql(const std::string& sql) {
    const httplib::Result reply = Post("1999", nlohmann::json{{"sql", sql}}.dump());
    if (!reply) {
      ADD_FAILURE() << sql << ": no answer";
      return nullptr;
    }
    EXPECT_EQ(reply->status, 200) << sql << ": " << reply->body;
    nlohmann::json json = ParseJson(reply->body);
    EXPECT_EQ(json["accounting"]["balanced"], true) << sql << ": " << reply->body;
    return WithoutAccounting(json);
  }
};

// Values that set each pragma to something other than the lab's own: a
// number for most, the words of those that take words.
std::vector<std::string> SettingsOf(const std::string& pragma) {
  static const std::map<std::string, std::vector<std::string>> words = {
      {"journal_mode", {"OFF", "DELETE"}},  {"locking_mode", {"EXCLUSIVE"}},
      {"synchronous", {"OFF"}},             {"temp_store", {"MEMORY"}},
      {"auto_vacuum", {"FULL"}},            {"secure_delete", {"FAST"}},
      {"encoding", {"'UTF-16le'"}},         {"wal_checkpoint", {"TRUNCATE"}},
      {"temp_store_directory", {"'/tmp'"}}, {"hard_heap_limit", {"20000"}},
  };
  std::vector<std::string> values = {"0", "1"};
  const auto found = words.find(pragma);
  if (found != words.end()) values.insert(values.end(), found->second.begin(), found->second.end());
  return values;
}

// How a pragma's value is read, "" when it is not compared: the data
// version counts other connections' commits, and a connection lists the
// eponymous tables and the temporary database as it first uses them.
std::string ReadingOf(const std::string& pragma) {
  if (pragma == "data_version" || pragma == "module_list") return "";
  if (pragma == "database_list") return "SELECT * FROM pragma_database_list WHERE name <> 'temp'";
  return "SELECT * FROM pragma_" + pragma;
}

// Every pragma that SQLite names, in every form a client may write it,
// through one server: afterwards every setting that SQLite shows reads as
// before, on the connection that the next call gets, and an ordinary call
// answers as before. Some 1,800 calls: 14 s under AddressSanitizer.
TEST_F(ServeLabTest, NoPragmaOfAClientReachesTheNextCallOrTheProcess) {
  const httplib::Result sessions_before = Post("1011", "{}");
  ASSERT_TRUE(sessions_before);
  const nlohmann::json sessions = WithoutAccounting(ParseJson(sessions_before->body));
  ASSERT_EQ(sessions, CommandJson({"1011"}));

  const nlohmann::json list = Sql("SELECT name FROM pragma_pragma_list");
  ASSERT_EQ(list["result"], 0) << list;
  std::vector<std::string> pragmas;
  for (const nlohmann::json& row : list["datasets"][0]["rows"]) pragmas.push_back(row[0]);
  ASSERT_GT(pragmas.size(), 50u);

  // What each pragma shows when read as a table, and one query of them all
  // (a count of the rows of those that show more than one value).
  std::map<std::string, nlohmann::json> shown;
  std::string fingerprint = "SELECT 'a' LIKE 'A'";
  for (const std::string& pragma : pragmas) {
    const std::string reading = ReadingOf(pragma);
    if (reading.empty()) continue;
    const nlohmann::json reply = Sql(reading);
    shown[pragma] = reply;
    if (reply["result"] != 0) continue;
    const nlohmann::json& rows = reply["datasets"][0]["rows"];
    fingerprint += rows.size() == 1 && rows[0].size() == 1
                       ? ", (" + reading + ")"
                       : ", (SELECT count(*) FROM (" + reading + "))";
  }
  // At least the settings that reach the whole process and those of the
  // connection that change what a later call reads.
  for (const char* setting : {"hard_heap_limit", "soft_heap_limit", "threads", "query_only",
                              "busy_timeout", "locking_mode", "journal_mode", "trusted_schema",
                              "reverse_unordered_selects", "database_list", "table_list"}) {
    EXPECT_NE(fingerprint.find("(" + ReadingOf(setting) + ")"), std::string::npos)
        << setting;
  }
  const nlohmann::json settings = Sql(fingerprint);
  ASSERT_EQ(settings["result"], 0) << settings;

  size_t calls = 0;
  for (const std::string& pragma : pragmas) {
    std::vector<std::string> statements = {"PRAGMA " + pragma, "PRAGMA main." + pragma};
    for (const std::string& value : SettingsOf(pragma)) {
      for (const std::string& form :
           {"PRAGMA " + pragma + " = " + value, "PRAGMA " + pragma + "(" + value + ")",
            "PRAGMA main." + pragma + " = " + value, "PRAGMA temp." + pragma + "(" + value + ")",
            "SELECT * FROM pragma_" + pragma + "(" + value + ")"}) {
        statements.push_back(form);
      }
    }
    for (const std::string& statement : statements) {
      const nlohmann::json reply = Sql(statement);
      EXPECT_TRUE(reply["result"] == 0 || reply["result"] == -1) << statement << ": " << reply;
      EXPECT_EQ(Sql(fingerprint), settings) << "after " << statement;
      ++calls;
    }
  }
  std::cout << calls << " pragma statements of " << pragmas.size() << " pragmas\n";

  for (const auto& [pragma, reply] : shown) {
    EXPECT_EQ(Sql(ReadingOf(pragma)), reply) << pragma;
  }
  const httplib::Result sessions_after = Post("1011", "{}");
  ASSERT_TRUE(sessions_after);
  EXPECT_EQ(WithoutAccounting(ParseJson(sessions_after->body)), sessions);
  const httplib::Result kill = Post("1017", R"({"sid": 57, "serial#": 3318})");
  ASSERT_TRUE(kill);
  EXPECT_EQ(ParseJson(kill->body)["result"], 0) << kill->body;
}

// The sessions of a reply of 1011, by their number.
std::set<std::string> SessionsOf(const nlohmann::json& reply) {
  std::set<std::string> sessions;
  if (reply["result"] != 0) return sessions;
  for (const nlohmann::json& row : reply["datasets"][0]["rows"]) sessions.insert(row[0]);
  return sessions;
}

class ServeResetTest : public ServeLabTest {
 protected:
  static constexpr int kBusyTimeoutMs = 3000;

  void SetUp() override {
    ServeLabTest::SetUp();
    config_ = folder_.Write("agenthost.ini", "[data_sources]\nagentsvr = lab.db\n[lab]\n"
                                             "busy_timeout_ms = " +
                                                 std::to_string(kBusyTimeoutMs) + "\n");
    Restart(PluginPath());
  }

  nlohmann::json Sessions(httplib::Client* client) {
    const httplib::Result reply = client->Post("/api/call/1011", "{}", "application/json");
    if (!reply || reply->status != 200) return nullptr;
    return ParseJson(reply->body);
  }

  // The server's open descriptors of the lab file: its lab connections.
  size_t LabDescriptors() const {
    const std::string folder = "/proc/" + std::to_string(server_->pid()) + "/fd";
    const std::string lab = folder_.path() + "/lab.db";
    size_t count = 0;
    DIR* fds = opendir(folder.c_str());
    if (fds == nullptr) return 0;
    while (const dirent* entry = readdir(fds)) {
      char target[4096];
      const std::string link = folder + "/" + entry->d_name;
      const ssize_t length = readlink(link.c_str(), target, sizeof target);
      if (length > 0 && std::string(target, length) == lab) ++count;
    }
    closedir(fds);
    return count;
  }
};

// A session ended through the server, resets from another process while
// clients call, and the session is back through the same server, whose kept
// connections read the lab in place. Every read answers, every kill is done
// or refused, and no reset waits for the connections kept idle.
TEST_F(ServeResetTest, AResetFromAnotherProcessReachesTheKeptConnectionsWithoutWaitingForThem) {
  {
    std::vector<std::thread> warm;
    for (int i = 0; i < 8; ++i) {
      warm.emplace_back([this] {
        const std::unique_ptr<httplib::Client> client = server_->Client();
        for (int call = 0; call < 5; ++call) EXPECT_EQ(Sessions(client.get())["result"], 0);
      });
    }
    for (std::thread& thread : warm) thread.join();
  }
  EXPECT_GE(LabDescriptors(), 2u) << "the server keeps lab connections while idle";
  const httplib::Result kill = Post("1017", R"({"sid": 57, "serial#": 3318})");
  ASSERT_TRUE(kill);
  ASSERT_EQ(ParseJson(kill->body)["result"], 0) << kill->body;
  ASSERT_EQ(SessionsOf(Sessions(client_.get())).count("57"), 0u);

  std::atomic<bool> stop{false};
  std::atomic<int> reads{0}, failed_reads{0}, kills_done{0}, kills_refused{0}, kills_failed{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 4; ++i) {
    clients.emplace_back([&] {
      const std::unique_ptr<httplib::Client> client = server_->Client();
      while (!stop) {
        const size_t sessions = SessionsOf(Sessions(client.get())).size();
        // 19, less the two sessions that may be ended meanwhile.
        if (sessions < 17 || sessions > 19) ++failed_reads;
        ++reads;
      }
    });
  }
  clients.emplace_back([&] {
    const std::unique_ptr<httplib::Client> client = server_->Client();
    while (!stop) {
      const httplib::Result reply =
          client->Post("/api/call/1017", R"({"sid": 94, "serial#": 2277})", "application/json");
      const nlohmann::json json = reply && reply->status == 200 ? ParseJson(reply->body) : nullptr;
      if (json.is_null()) {
        ++kills_failed;
      } else if (json["result"] == 0) {
        ++kills_done;
      } else {
        ++kills_refused;  // the session was already gone, or the lab busy
      }
    }
  });
  std::vector<double> seconds;
  for (int round = 0; round < 3; ++round) {
    const int before = reads;
    while (reads < before + 20) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    const CommandRun reset = RunAgenthost({"--config", config_, "lab-reset"}, "", folder_);
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    EXPECT_EQ(reset.status, 0) << "a busy reset exits 4: " << reset.err;
  }
  const int before = reads;
  while (reads < before + 20) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stop = true;
  for (std::thread& thread : clients) thread.join();

  EXPECT_EQ(failed_reads, 0) << "of " << reads << " reads";
  EXPECT_EQ(kills_failed, 0);
  EXPECT_GT(kills_done, 0) << "a reset brings session 94 back to be ended again";
  EXPECT_EQ(SessionsOf(Sessions(client_.get())).count("57"), 1u)
      << "the session ended before the resets is back";
  std::cout << reads << " reads, " << kills_done << " kills done and " << kills_refused
            << " refused beside 3 resets of " << seconds[0] << ", " << seconds[1] << ", "
            << seconds[2] << " s (busy time-out " << kBusyTimeoutMs / 1000.0 << " s)\n";
}

}  // namespace
}  // namespace agenthost
