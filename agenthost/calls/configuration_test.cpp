/*
 * Loads small INI texts through Configuration::Load and checks both what the host reads from them
 * and what the plug-in sees through ConfigEnvironment. The fixture makes a new folder for each
 * test, and Write puts the text there as host.ini, so expected paths and messages are built from
 * folder_. Refusals are checked by their message, with the line number where the parse itself
 * finds the fault.
 */
#include "agenthost/calls/configuration.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "agenthost/calls/config_environment.h"

namespace agenthost {
namespace {

class ConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/agenthost-config-XXXXXX";
    // mkdtemp writes the folder's name over the X's, which is why pattern is an array and not a
    // pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + folder_).c_str()); }

  std::string Write(const std::string& text) {
    const std::string path = folder_ + "/host.ini";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned. A later call in the same test replaces the text.
    std::ofstream(path) << text;
    return path;
  }

  std::string folder_;
};

// Headings and keys are written in mixed case and found in lower case, while the data source
// "AgentSvr" keeps its spelling. The relative reporting.db gains the file's folder; the absolute
// path stays as it is.
TEST_F(ConfigurationTest, ReadsTheHostsSectionsAndOffersEverySectionToThePlugin) {
  const std::string path = Write(
      "[Args]\n"
      "Default_Data_Source = reporting\n"
      "[data_sources]\n"
      "reporting = reporting.db\n"
      "AgentSvr = /var/lab/agentsvr.db\n"
      "[business_log]\n"
      "enabled = off\n"
      "[sub_service]\n"
      "mode = Route\n"
      "return_code = 5\n"
      "[empty]\n");
  Configuration config;
  std::string error;
  ASSERT_TRUE(Configuration::Load(path, &config, &error)) << error;

  EXPECT_EQ(config.data_sources(),
            (std::map<std::string, std::string>{{"AgentSvr", "/var/lab/agentsvr.db"},
                                                {"reporting", folder_ + "/reporting.db"}}));
  EXPECT_FALSE(config.business_log());
  EXPECT_EQ(config.sub_service().mode, SubServiceMode::kRoute);
  EXPECT_EQ(config.sub_service().return_code, 5);
  // [sub_service] sets no data_source here, so the one from [args] applies.
  EXPECT_EQ(config.sub_service().data_source, "reporting") << "the default data source";

  ConfigEnvironment environment(config);
  dovin::ConfigSection* args = environment.GetSection("args");
  ASSERT_NE(args, nullptr);
  EXPECT_STREQ(args->GetValue("default_data_source"), "reporting");
  EXPECT_EQ(args->GetValue("missing"), nullptr);
  dovin::ConfigSection* empty = environment.GetSection("empty");
  ASSERT_NE(empty, nullptr) << "a section without keys still exists";
  EXPECT_EQ(empty->GetValue("default_data_source"), nullptr);
  EXPECT_EQ(environment.GetSection("nowhere"), nullptr);
}

TEST_F(ConfigurationTest, WithoutArgsTheSubServiceUsesAgentsvrAndTheLogIsOn) {
  Configuration config;
  std::string error;
  ASSERT_TRUE(Configuration::Load(Write("[data_sources]\nagentsvr = lab.db\n"), &config, &error));
  EXPECT_TRUE(config.business_log());
  EXPECT_EQ(config.sub_service().data_source, "agentsvr");
  EXPECT_EQ(config.sub_service().mode, SubServiceMode::kNormal);
  // Only sections present in the file are offered; the fallback name "agentsvr" does not create an
  // [args].
  EXPECT_EQ(ConfigEnvironment(config).GetSection("args"), nullptr);
}

TEST_F(ConfigurationTest, TheLabsTimesAreReadWithTheirDefaults) {
  Configuration config;
  std::string error;
  ASSERT_TRUE(Configuration::Load(Write("[data_sources]\nagentsvr = lab.db\n"), &config, &error));
  EXPECT_EQ(config.lab().busy_timeout_ms, 10000);
  EXPECT_EQ(config.lab().statement_timeout_ms, 30000);
  // Loading into the same object replaces its earlier contents, so the defaults just checked
  // cannot linger.
  ASSERT_TRUE(Configuration::Load(
      Write("[lab]\nbusy_timeout_ms = 250\nstatement_timeout_ms = 1500\n"
            "max_result_bytes = 5000000000\n"),
      &config, &error));
  EXPECT_EQ(config.lab().busy_timeout_ms, 250);
  EXPECT_EQ(config.lab().statement_timeout_ms, 1500);
  // Beyond the range of a 32-bit integer, which ends at 2147483647.
  EXPECT_EQ(config.lab().max_result_bytes, 5000000000);
}

TEST_F(ConfigurationTest, ALineTooLongForTheParserIsRefusedNotSplit) {
  // The tail of this comment, read as a line of its own, would set the key.
  const std::string comment = "; " + std::string(196, '-') + " default_data_source = hijacked\n";
  // Two characters, 196 dashes, then 32 for the rest with its newline. Taken in pieces of 199
  // characters, the second piece would begin exactly at the key's name.
  ASSERT_EQ(comment.size(), 230u);
  const std::string path = Write("[args]\ndefault_data_source = ora19\n" + comment + "[empty]\n");
  Configuration config;
  std::string error;
  EXPECT_FALSE(Configuration::Load(path, &config, &error));
  EXPECT_EQ(error, path + ":3: line longer than 198 bytes");

  // The longest line that fits, and a last line without its newline, are read.
  const std::string longest = "; " + std::string(196, '-') + "\n";
  // Two characters and 196 dashes make 198, exactly the limit.
  ASSERT_TRUE(Configuration::Load(
      Write("[args]\n" + longest + "default_data_source = ora19"), &config, &error))
      << error;
  // The environment is a temporary, but the text returned belongs to config.
  EXPECT_STREQ(ConfigEnvironment(config).GetSection("args")->GetValue("default_data_source"),
               "ora19");
  // CR LF ends a line as LF does, and is not counted.
  const std::string windows = "; " + std::string(196, '-') + "\r\n";
  // With its CR the line has 199 characters before the LF, and passes only because the CR is taken
  // off before the length is checked.
  ASSERT_TRUE(Configuration::Load(
      Write("[args]\r\n" + windows + "default_data_source = ora19\r\n"), &config, &error))
      << error;
  EXPECT_STREQ(ConfigEnvironment(config).GetSection("args")->GetValue("default_data_source"),
               "ora19");
}

TEST_F(ConfigurationTest, ANulByteInALineIsRefusedWithItsLine) {
  // Read up to the NUL only, the line would hide the key behind it.
  const char text[] = "[lab]\nbusy_timeout_ms = 100\0statement_timeout_ms = 1\n";
  // The length is passed so that the string runs on past the NUL inside; one is taken off for the
  // literal's own terminator.
  const std::string path = Write(std::string(text, sizeof text - 1));
  Configuration config;
  std::string error;
  EXPECT_FALSE(Configuration::Load(path, &config, &error));
  EXPECT_EQ(error, path + ":2: line holds a NUL byte");
}

// A warning is no refusal: Load succeeds, and only Warnings tells of the unknown name. The
// built-in configuration must give none.
TEST_F(ConfigurationTest, ADefaultDataSourceThatNamesNoneIsWarned) {
  Configuration config;
  std::string error;
  ASSERT_TRUE(Configuration::Load(
      Write("[args]\ndefault_data_source = nosuch\n[data_sources]\nora19 = lab.db\n"), &config,
      &error))
      << error;
  EXPECT_EQ(config.Warnings(),
            std::vector<std::string>{"[args] default_data_source 'nosuch' names no data source of "
                                     "[data_sources]; calls without a data source will find no lab"});
  ASSERT_TRUE(Configuration::Load(
      Write("[args]\ndefault_data_source = ora19\n[data_sources]\nora19 = lab.db\n"), &config,
      &error));
  EXPECT_TRUE(config.Warnings().empty());
  EXPECT_TRUE(Configuration::Bundled("/tmp/lab.db").Warnings().empty());
}

TEST_F(ConfigurationTest, BundledServesTheLabAsAgentsvr) {
  const Configuration config = Configuration::Bundled("/tmp/lab.db");
  EXPECT_EQ(config.data_sources(),
            (std::map<std::string, std::string>{{"agentsvr", "/tmp/lab.db"}}));
  // The plug-in's view and the host's fields are filled separately in Bundled, so both are
  // checked.
  ConfigEnvironment environment(config);
  EXPECT_STREQ(environment.GetSection("args")->GetValue("default_data_source"), "agentsvr");
  EXPECT_EQ(config.sub_service().data_source, "agentsvr");
}

// Each reason is looked for as a part of the message. Faults found during the parse carry a line
// number, while those found afterwards by Interpret name the file, the section and the key or
// value.
TEST_F(ConfigurationTest, BadFilesGiveOneLineNamingTheFault) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"[args\ndefault_data_source = a\n", "host.ini:1: malformed line"},
      {"[data_sources]\nx = y.db\nagentsvr =\n",
       "host.ini:3: data source 'agentsvr' names no lab file"},
      {"[sub_service]\nmode = sometimes\n", "mode 'sometimes' is none of normal, timeout"},
      {"[sub_service]\nreturn_code = five\n", "return_code must be an integer, not 'five'"},
      {"[sub_service]\nmdoe = timeout\n", "unknown key 'mdoe' in [sub_service]"},
      {"[business_log]\nenabled = maybe\n", "enabled must be true or false, not 'maybe'"},
      {"[lab]\nbusy_timeout_ms = 0\n",
       "[lab] busy_timeout_ms must be a positive number of milliseconds, not '0'"},
      {"[lab]\nstatement_timeout_ms = soon\n", "statement_timeout_ms must be a positive number"},
      {"[lab]\nmax_result_bytes = -1\n", "max_result_bytes must be a positive number of bytes"},
      {"[lab]\nbusy = 5\n", "unknown key 'busy' in [lab]"},
  };
  for (const auto& c : cases) {
    Configuration config;
    std::string error;
    EXPECT_FALSE(Configuration::Load(Write(c.text), &config, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }

  Configuration config;
  std::string error;
  EXPECT_FALSE(Configuration::Load(folder_ + "/missing.ini", &config, &error));
  EXPECT_EQ(error,
            "cannot read configuration " + folder_ + "/missing.ini: No such file or directory");
  // The path is the folder itself: opening it succeeds on Linux and reading fails, which takes the
  // read-error branch rather than the one for a file that cannot be opened.
  EXPECT_FALSE(Configuration::Load(folder_, &config, &error));
  EXPECT_EQ(error, "cannot read configuration " + folder_ + ": Is a directory");
}

}  // namespace
}  // namespace agenthost
