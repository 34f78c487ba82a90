// /metrics of agenthost serve over two data sources.
#include "agenthost/serve/tests/serve_fixture.h"

namespace agenthost {
namespace {

class ServeMetricsTest : public ServeTest {
 protected:
  void SetUp() override {
    ServeTest::SetUp();
    config_ = folder_.Write("two.ini", "[data_sources]\nagentsvr = lab.db\nspare = spare.db\n");
    Restart(PluginPath());
  }
};

TEST_F(ServeMetricsTest, ShowsEachDataSourcesFiguresAsTheFunctionsGiveThem) {
  const std::string first = Metrics();
  for (const char* source : {"agentsvr", "spare"}) {
    const std::string label = std::string("data_source=\"") + source + "\"";
    for (const std::string& line : {
             "oracle_connections{" + label + "} 13\n",
             "oracle_active_users{" + label + "} 9\n",
             "oracle_tablespace_size_bytes{" + label + ",tablespace=\"APP_DATA\"} 6442450944\n",
             "oracle_tablespace_free_bytes{" + label + ",tablespace=\"APP_INDEX\"} 0\n",
             "oracle_tablespace_free_percent{" + label + ",tablespace=\"APP_DATA\"} 30.92\n",
             "oracle_buffer_cache_hit_percent{" + label + "} 97.83\n",
             "oracle_dictionary_cache_hit_percent{" + label + "} 99.5\n",
             "oracle_library_cache_hit_percent{" + label + "} 99.97\n",
             "oracle_locks{" + label + ",type=\"AE\"} 13\n",
             "oracle_cpu_busy_percent{" + label + "} 24.4141355449543\n",
             "oracle_deadlocked_sessions{" + label + "} 3\n",
             "oracle_scrape_success{" + label + ",function=\"1004\"} 1\n",
         }) {
      EXPECT_NE(first.find(line), std::string::npos) << line << first;
    }
  }
  EXPECT_EQ(first.find("} 0\noracle_scrape_success"), std::string::npos);

  const httplib::Result killed =
      Post("1017", R"({"sid": 41, "serial#": 2905, "data_source": "spare"})");
  ASSERT_TRUE(killed);
  ASSERT_EQ(ParseJson(killed->body)["result"], 0) << killed->body;
  const std::string second = Metrics();
  EXPECT_NE(second.find("oracle_deadlocked_sessions{data_source=\"spare\"} 0\n"),
            std::string::npos);
  EXPECT_NE(second.find("oracle_deadlocked_sessions{data_source=\"agentsvr\"} 3\n"),
            std::string::npos);
  // Each scrape ran each function once per data source, and counted it.
  EXPECT_NE(second.find("agenthost_calls_total{function=\"1004\",caption=\"mf_GetTablespaceInfo\"} 4\n"),
            std::string::npos)
      << second;
  EXPECT_NE(second.find("agenthost_calls_total{function=\"1017\",caption=\"mf_KillSession\"} 1\n"),
            std::string::npos);
  EXPECT_NE(second.find("agenthost_call_duration_seconds_count{function=\"1016\"} 4\n"),
            std::string::npos);
  EXPECT_NE(second.find("agenthost_call_duration_seconds_bucket{function=\"1016\",le=\"+Inf\"} 4\n"),
            std::string::npos);
}

TEST_F(ServeMetricsTest, CountsCallsThatFail) {
  config_ = folder_.Write("gone.ini", "[args]\ndefault_data_source = nowhere\n"
                                      "[data_sources]\nagentsvr = lab.db\n");
  Restart(PluginPath());
  const httplib::Result failed = Post("1011", "{}");  // the default data source is not served
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 200) << "an error reply is still a reply";
  EXPECT_EQ(ParseJson(failed->body)["result"], -1);
  const std::string metrics = Metrics();
  EXPECT_NE(metrics.find("agenthost_call_failures_total{function=\"1011\",caption=\"mf_GetSession\"} 1\n"),
            std::string::npos)
      << metrics;
  EXPECT_NE(metrics.find("oracle_scrape_success{data_source=\"agentsvr\",function=\"1003\"} 1\n"),
            std::string::npos)
      << "a scrape names its data source";
}

}  // namespace
}  // namespace agenthost
