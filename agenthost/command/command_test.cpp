// The agenthost command's refusals, run as a person runs it.
#include <gtest/gtest.h>

#include <algorithm>

#include "agenthost/test_support/test_support.h"

namespace agenthost {
namespace {

// One successful call first makes a lab and changes it. Then each refused command line must exit
// with 2, leave standard output empty and write a single line to standard error. The files are
// compared after the loop, so a change made by any row shows at the end.
TEST(CommandTest, BadInputGivesOneLineAndChangesNothing) {
  ScratchFolder folder;
  const std::string bundled_lab = folder.path() + "/bundled.db";
  const std::string lab = folder.path() + "/lab.db";
  const std::string good = folder.Write("good.ini", "[data_sources]\nagentsvr = lab.db\n");
  // Ending a session gives the lab a state that a reset would undo, so a refused lab-reset that
  // ran all the same would show in the comparison below.
  const CommandRun kill = RunAgenthost({"--config", good, "call", "1017", "sid=57", "serial#=3318"},
                                       bundled_lab, folder);
  ASSERT_EQ(kill.status, 0) << kill.err;
  const std::string lab_before = ReadFile(lab);
  const std::string garbage =
      folder.Write("garbage.db", "this is no database at all, just text that SQLite refuses");
  const std::string unreadable =
      folder.Write("unreadable.ini", "[data_sources]\nagentsvr = garbage.db\n");
  const std::string broken = folder.Write("broken.ini", "[data_sources\nagentsvr = lab.db\n");

  const struct {
    std::vector<std::string> arguments;
    // False for the row that names its own --library, a path that does not exist.
    bool with_library;
    // A part of the expected line, so that the paths around it may vary.
    const char* message;
  } cases[] = {
      {{"--config", good, "call", "1234"}, true, "unknown function '1234' (see agenthost list)"},
      {{"--config", good, "call", "mf_GetNothing", "sid=1"}, true, "unknown function"},
      {{"--config", good, "call", "1017", "sid"}, true, "malformed parameter 'sid'"},
      {{"--config", good, "call", "1017", "sid=1", "SID=2"}, true, "parameter 'SID' given twice"},
      {{"--config", good, "call", "1999", "sql=\xff"}, true, "not UTF-8 text that GBK can hold"},
      {{"--config", good, "call"}, true, "call needs a function"},
      {{"--config", good, "list", "1002"}, true, "list takes no operands"},
      {{"--config", good, "frobnicate"},
       true,
       "unknown command 'frobnicate' (list, call, lab-reset, lab-run or serve)"},
      {{"--config", good, "--table", "--expanded", "list"},
       true,
       "--expanded and --table exclude each other"},
      {{"--config", good, "--json", "--expanded", "call", "1003"},
       true,
       "--expanded and --table shape the tables of list and call"},
      {{"--config", good, "lab-reset", "--table"},
       true,
       "--expanded and --table shape the tables of list and call"},
      {{"--config", good, "--verbose", "list"}, true, "unknown option --verbose"},
      {{"--config", good, "call", "1017", "sid=57", "--config"}, true, "--config needs a value"},
      {{"--config", folder.path() + "/missing.ini", "call", "1002"},
       true,
       "cannot read configuration"},
      {{"--config", broken, "call", "1002"}, true, "broken.ini:1: malformed line"},
      {{"--config", good, "--library", folder.path() + "/missing.so", "call", "1002"},
       false,
       "cannot load plug-in"},
      {{"--config", unreadable, "call", "1002"}, true, "cannot open lab"},
      {{"call", "1234"}, true, "unknown function"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CommandRun run = RunAgenthost(c.arguments, bundled_lab, folder, c.with_library);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // With position 0, rfind matches only at the start, which makes this a prefix test.
    EXPECT_EQ(run.err.rfind("agenthost: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Counting line ends catches a second message or a usage text after the first.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_EQ(ReadFile(lab), lab_before);
  EXPECT_EQ(ReadFile(garbage).rfind("this is no database", 0), 0u);
  // The row without --config is the one that could make the bundled lab; its unknown function has
  // to be refused before that.
  EXPECT_EQ(ReadFile(bundled_lab), "") << "no bundled lab was made";
}

TEST(CommandTest, WithoutACommandItShowsTheUsage) {
  ScratchFolder folder;
  const CommandRun bare = RunAgenthost({}, folder.path() + "/lab.db", folder);
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.err.rfind("usage: agenthost", 0), 0u) << bare.err;
  // The line end and seven spaces set this line under the first, past the width of "usage: ".
  EXPECT_NE(
      bare.err.find("\n       agenthost [options] serve [--listen ADDRESS:PORT] [--threads N]\n"),
      std::string::npos)
      << bare.err;
  // When asked for, the same text goes to standard output with status 0.
  const CommandRun help = RunAgenthost({"--help"}, folder.path() + "/lab.db", folder);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, bare.err);
}

}  // namespace
}  // namespace agenthost
