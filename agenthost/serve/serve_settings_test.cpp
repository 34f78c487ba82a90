/*
 * Runs small configuration files through Configuration::Load and then ReadServeSettings, to test
 * the default, both ends of the range and the error lines. One scratch file serves all cases and
 * is rewritten for each.
 */
#include "agenthost/serve/serve_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

namespace agenthost {
namespace {

TEST(ServeSettingsTest, ReadsTheCollectionIntervalWithinItsRange) {
  char pattern[] = "/tmp/agenthost-serve-settings-XXXXXX";
  const int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  close(fd);
  // The values 1 and 3600 are the ends of the range, 0 and 3601 the first ones outside it. The
  // case in capitals works only because the key has been folded to lower case before
  // ReadServeSettings compares it exactly.
  const struct {
    const char* section;
    int interval;  // 0: refused with error
    const char* error;
  } cases[] = {
      {"", 15, ""},
      {"[serve]\n", 15, ""},
      {"[Serve]\nCollect_Interval_S = 1\n", 1, ""},
      {"[serve]\ncollect_interval_s = 3600\n", 3600, ""},
      {"[serve]\ncollect_interval_s = 0\n", 0,
       "[serve] collect_interval_s needs a number of seconds from 1 to 3600, not '0'"},
      {"[serve]\ncollect_interval_s = 3601\n", 0,
       "[serve] collect_interval_s needs a number of seconds from 1 to 3600, not '3601'"},
      {"[serve]\ncollect_interval_s = soon\n", 0,
       "[serve] collect_interval_s needs a number of seconds from 1 to 3600, not 'soon'"},
      {"[serve]\ninterval = 5\n", 0, "unknown key 'interval' in [serve]"},
  };
  for (const auto& c : cases) {
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before Load reads it. Opening it also empties it of the previous case.
    std::ofstream(pattern) << "[data_sources]\nagentsvr = lab.db\n" << c.section;
    Configuration config;
    std::string error;
    ASSERT_TRUE(Configuration::Load(pattern, &config, &error)) << error;
    ServeSettings settings;
    EXPECT_EQ(ReadServeSettings(config, &settings, &error), c.interval != 0) << c.section;
    if (c.interval != 0) {
      EXPECT_EQ(settings.collect_interval_s, c.interval) << c.section;
    } else {
      EXPECT_EQ(error, c.error) << c.section;
    }
  }
  unlink(pattern);
}

}  // namespace
}  // namespace agenthost
