// /metrics and /api/history of agenthost serve over two data sources.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "agenthost/serve/tests/serve_fixture.h"

namespace agenthost {
namespace {

// Collections once a second, so that a change shows within a test's patience.
class ServeMetricsTest : public ServeTest {
 protected:
  // Restart comes last because the new configuration has to be in place before the server is
  // started with it.
  void SetUp() override {
    ServeTest::SetUp();
    // Both the order and the interval matter to the tests below: history is expected to list
    // agentsvr before spare in each round, and a wait of 1.5 s is expected to cover two rounds.
    config_ = folder_.Write("two.ini",
                            "[data_sources]\nagentsvr = lab.db\nspare = spare.db\n"
                            "[serve]\ncollect_interval_s = 1\n");
    Restart(PluginPath());
  }

  // The metrics once they hold line, or the last read after five seconds.
  std::string MetricsOnceShowing(const std::string& line) {
    std::string metrics;
    // Fifty reads with 100 ms between them make up the five seconds; the time of the reads
    // themselves comes on top.
    for (int attempt = 0; attempt < 50; ++attempt) {
      metrics = Metrics();
      if (metrics.find(line) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The text is returned whether or not the line turned up, so a caller has to look for the line
    // again before relying on it.
    return metrics;
  }
};

TEST_F(ServeMetricsTest, ShowsEachDataSourcesFiguresAsTheFunctionsGiveThem) {
  // One read without polling: both data sources must already have been collected when the
  // fixture's restart is over.
  const std::string first = Metrics();
  for (const char* source : {"agentsvr", "spare"}) {
    const std::string label = std::string("data_source=\"") + source + "\"";
    // Each expected line ends in a newline so that the whole value is compared. Without it, a
    // value of 1 would also be found in a line that shows 13.
    for (const std::string& line : {
             "oracle_scrape_success{" + label + "} 1\n",
             "oracle_connections{" + label + "} 13\n",
             "oracle_active_users{" + label + "} 9\n",
             "oracle_sessions{" + label + "} 19\n",
             "oracle_tablespace_size_bytes{" + label + ",tablespace=\"APP_DATA\"} 6442450944\n",
             "oracle_tablespace_free_bytes{" + label + ",tablespace=\"APP_INDEX\"} 0\n",
             "oracle_tablespace_free_ratio{" + label + ",tablespace=\"APP_DATA\"} 0.3092\n",
             "oracle_buffer_cache_hit_ratio{" + label + "} 0.9783\n",
             "oracle_dictionary_cache_hit_ratio{" + label + "} 0.995\n",
             "oracle_library_cache_hit_ratio{" + label + "} 0.9997\n",
             "oracle_locks{" + label + ",type=\"AE\"} 13\n",
             "oracle_cpu_busy_ratio{" + label + "} 0.244141355449543\n",
             "oracle_deadlocked_sessions{" + label + "} 3\n",
         }) {
      EXPECT_NE(first.find(line), std::string::npos) << line << first;
    }
  }
  // The age changes from read to read, so only the name and the space before the value are looked
  // for.
  EXPECT_NE(first.find("oracle_collection_age_seconds "), std::string::npos);

  // Only spare is named, so the kill must change the figures of one source and leave the other's
  // alone.
  const httplib::Result killed =
      Post("1017", R"({"sid": 41, "serial#": 2905, "data_source": "spare"})");
  ASSERT_TRUE(killed);
  // A refused kill ends the test here; otherwise the polling below would use up its five seconds
  // and report a misleading failure.
  ASSERT_EQ(ParseJson(killed->body)["result"], 0) << killed->body;
  const std::string second =
      MetricsOnceShowing("oracle_deadlocked_sessions{data_source=\"spare\"} 0\n");
  EXPECT_NE(second.find("oracle_deadlocked_sessions{data_source=\"spare\"} 0\n"),
            std::string::npos)
      << "the next collection shows the kill";
  // Still 3 in the same text that shows 0 for spare: the data_source argument reached the call,
  // and the two sources' figures are kept apart.
  EXPECT_NE(second.find("oracle_deadlocked_sessions{data_source=\"agentsvr\"} 3\n"),
            std::string::npos);
  // Exactly one, for the single Post of 1017 above.
  EXPECT_NE(second.find("agenthost_calls_total{function=\"1017\",caption=\"mf_KillSession\","
                        "origin=\"client\"} 1\n"),
            std::string::npos)
      << second;
  // Histogram buckets are cumulative and +Inf takes in every duration, so this count is 1 however
  // long the call took.
  EXPECT_NE(second.find("agenthost_call_duration_seconds_bucket{function=\"1017\",caption="
                        "\"mf_KillSession\",origin=\"client\",le=\"+Inf\"} 1\n"),
            std::string::npos)
      << second;
  // This test never posts 1004, so a client series for it could only come from calls counted under
  // the wrong origin. The text searched for starts at the labels, which covers every metric that
  // carries them.
  EXPECT_EQ(second.find("function=\"1004\",caption=\"mf_GetTablespaceInfo\",origin=\"client\""),
            std::string::npos)
      << "the collector's calls are not the clients'";
}

TEST_F(ServeMetricsTest, AFailedCollectionKeepsTheFiguresMarkedStale) {
  const std::string spare = folder_.path() + "/spare.db";
  // One good collection has to come first, or there would be no earlier figures for the failed one
  // to keep.
  ASSERT_NE(Metrics().find("oracle_scrape_success{data_source=\"spare\"} 1\n"), std::string::npos);
  // Moving the file away makes collections of spare fail while agentsvr goes on undisturbed; the
  // same file is moved back later to test recovery.
  ASSERT_EQ(std::rename(spare.c_str(), (spare + ".away").c_str()), 0);
  const std::string stale = MetricsOnceShowing("oracle_scrape_success{data_source=\"spare\"} 0\n");
  EXPECT_NE(stale.find("oracle_scrape_success{data_source=\"spare\"} 0\n"), std::string::npos)
      << stale;
  // Looked for in the same text as the 0 above, so the mark of failure and the old figure are
  // shown together, not one after the other.
  EXPECT_NE(stale.find("oracle_connections{data_source=\"spare\"} 13\n"), std::string::npos)
      << "the last figures stay";
  EXPECT_NE(stale.find("oracle_scrape_success{data_source=\"agentsvr\"} 1\n"), std::string::npos);

  ASSERT_EQ(std::rename((spare + ".away").c_str(), spare.c_str()), 0);
  EXPECT_NE(MetricsOnceShowing("oracle_scrape_success{data_source=\"spare\"} 1\n")
                .find("oracle_scrape_success{data_source=\"spare\"} 1\n"),
            std::string::npos);

  // Read only after spare has recovered: the failed point must still be in the history once newer,
  // successful ones follow it.
  const httplib::Result history = client_->Get("/api/history");
  ASSERT_TRUE(history);
  const nlohmann::json points = ParseJson(history->body)["points"];
  // Without this flag the loop would pass on a history that holds no failed point at all.
  bool failed_spare = false;
  for (const nlohmann::json& point : points) {
    if (point["data_source"] == "spare" && point["success"] == false) {
      failed_spare = true;
      EXPECT_EQ(point["sessions_total"], 19) << "a failed point keeps the last figures";
    }
  }
  EXPECT_TRUE(failed_spare) << history->body;
}

TEST_F(ServeMetricsTest, HistoryHoldsEachCollectionOldestFirst) {
  // Unlike /metrics, which answers without a token, the history is refused to a client that shows
  // none.
  EXPECT_EQ(server_->Stranger()->Get("/api/history")->status, 401);
  // With a collection every second, 1.5 s leaves room for the one at the start and the one a
  // second later, which makes 2 x 2 = 4 points.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const httplib::Result reply = client_->Get("/api/history");
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->status, 200);
  const nlohmann::json history = ParseJson(reply->body);
  EXPECT_EQ(history["interval_s"], 1);
  const nlohmann::json& points = history["points"];
  // Fatal, because the checks after it index the points and read the last one.
  ASSERT_GE(points.size(), 4u) << "two collections of two data sources";
  for (size_t i = 0; i < points.size(); ++i) {
    const nlohmann::json& point = points[i];
    // Each round adds one point per source in the order of the configuration: 0 is agentsvr, 1 is
    // spare, 2 is agentsvr again.
    EXPECT_EQ(point["data_source"], i % 2 == 0 ? "agentsvr" : "spare") << i;
    // Equal times are allowed, since two points of one round may carry the same one.
    if (i > 0) EXPECT_GE(point["time"], points[i - 1]["time"]);
    EXPECT_EQ(point["success"], true);
    EXPECT_EQ(point["sessions_total"], 19);
    EXPECT_EQ(point["sessions_active"], 15);
    EXPECT_EQ(point["locks_waiting"], 5);
    EXPECT_EQ(point["deadlocked_sessions"], 3);
    EXPECT_EQ(point["buffer_cache_hit_ratio"], 0.9783);
    // One whole entry is compared, so a missing or additional key fails as well. The sizes are
    // plain bytes: 943718400 is 900 MiB and 935329792 is 892 MiB.
    EXPECT_EQ(point["tablespaces"][4],
              (nlohmann::json{{"name", "SYSTEM"}, {"size_bytes", 943718400},
                              {"used_bytes", 935329792}}));
  }
  // Seconds since the epoch on the system clock, the unit expected of a point's time; milliseconds
  // would miss the tolerance of 5 by far.
  const double now = std::chrono::duration<double>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_NEAR(points.back()["time"].get<double>(), now, 5);
}

TEST_F(ServeMetricsTest, CountsCallsThatFail) {
  // The default names a source that the second section does not define, so a call that names none
  // must fail while agentsvr itself can still be collected.
  config_ = folder_.Write("gone.ini", "[args]\ndefault_data_source = nowhere\n"
                                      "[data_sources]\nagentsvr = lab.db\n");
  Restart(PluginPath());
  const httplib::Result failed = Post("1011", "{}");  // the default data source is not served
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 200) << "an error reply is still a reply";
  // The failure shows in the reply's result, not in the HTTP status, which is why the failure
  // counter below matters to whoever watches only the metrics.
  EXPECT_EQ(ParseJson(failed->body)["result"], -1);
  const std::string metrics = Metrics();
  EXPECT_NE(metrics.find("agenthost_call_failures_total{function=\"1011\",caption=\"mf_GetSession\","
                         "origin=\"client\"} 1\n"),
            std::string::npos)
      << metrics;
  EXPECT_NE(metrics.find("oracle_scrape_success{data_source=\"agentsvr\"} 1\n"), std::string::npos)
      << "the collector names its data source";
}

// The limit comes from views the lab may not have yet: the series is there
// exactly when the instance shows the limit.
TEST_F(ServeMetricsTest, ShowsTheSessionsLimitWhereTheInstanceHasOne) {
  // Asks the instance itself through 1999, so the test needs no fixed limit and holds for a lab
  // with the view and for one without it.
  const httplib::Result limit = Post(
      "1999",
      R"({"sql": "select limit_value from v$resource_limit where resource_name = 'sessions'"})");
  ASSERT_TRUE(limit);
  const nlohmann::json reply = ParseJson(limit->body);
  const std::string metrics = Metrics();
  // When the query fails, the series must be missing altogether; a line with 0 would read as a
  // real limit.
  if (reply["result"] != 0) {
    EXPECT_EQ(metrics.find("oracle_sessions_limit{"), std::string::npos) << metrics;
    return;
  }
  const nlohmann::json value = reply["datasets"][0]["rows"][0][0];
  // A cell may arrive as a JSON string or as a number. dump() would put quotes around a string,
  // which the metrics line does not have, so a string is taken as it is.
  const std::string shown = value.is_string() ? value.get<std::string>() : value.dump();
  EXPECT_NE(metrics.find("oracle_sessions_limit{data_source=\"agentsvr\"} " + shown + "\n"),
            std::string::npos)
      << metrics;
}

}  // namespace
}  // namespace agenthost
