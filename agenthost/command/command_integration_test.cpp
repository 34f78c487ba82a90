// The agenthost command with the real plug-in, as a person runs it.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "agenthost/test_support/test_support.h"

namespace agenthost {
namespace {

// Every test gets its own scratch folder and with it its own lab path, so the tests cannot disturb
// each other. Each run is a separate process, which means that state can pass from one run to the
// next only through the lab file.
class CommandIntegrationTest : public ::testing::Test {
 protected:
  CommandRun Agenthost(const std::vector<std::string>& arguments) {
    return RunAgenthost(arguments, lab(), folder_);
  }
  // Runs agenthost on a pseudo-terminal of columns, as at a person's desk:
  // what the terminal shows, both streams, with "\n" for its line ends.
  CommandRun OnTerminal(const std::vector<std::string>& arguments, unsigned short columns);
  // Names the path without making the file. A test that compares standard error exactly runs
  // lab-reset first, because otherwise the first call would add its line about having made a fresh
  // lab.
  std::string lab() const { return folder_.path() + "/bundled.db"; }

  ScratchFolder folder_;
};

// Starts the command by hand instead of through RunAgenthost, since the layout depends on a real
// terminal width. Both streams arrive mixed in run.out, and run.err stays empty.
CommandRun CommandIntegrationTest::OnTerminal(const std::vector<std::string>& arguments,
                                              unsigned short columns) {
  std::vector<std::string> words = {AGENTHOST_EXECUTABLE, "--library", PluginPath()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not grow or change after this loop.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string variable = "AGENTHOST_LAB=" + lab();
  // This is the whole environment of the command. A COLUMNS set in the shell that runs the tests
  // therefore cannot influence the result.
  char* envp[] = {variable.data(), nullptr};

  winsize size{};
  size.ws_row = 50;
  size.ws_col = columns;
  int terminal = -1;
  // The size is handed over at creation, so the terminal already has the wanted width when the
  // command asks for it.
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
  if (pid == 0) {
    execve(argv[0], argv.data(), envp);
    // Reached only when execve failed. _exit leaves out the exit handlers and buffers that the
    // child copied from the test process; 127 is the shell's status for a command that cannot be
    // run.
    _exit(127);
  }
  // Status -1 is no possible exit status, so a run that did not start cannot pass for a successful
  // one.
  CommandRun run{-1, "", ""};
  if (pid < 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return run;
  }
  char buffer[4096];
  // The terminal's side reads EIO once the command has ended.
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) run.out.append(buffer, n);
  // All output is read before waiting. The other way round, a command with much output would block
  // on a full terminal buffer while the test waits for its end.
  close(terminal);
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal is shown as a shell does it: signal 11 gives 139.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The terminal turns "\n" into "\r\n". Without the carriage returns the expected texts can be
  // written with plain line ends.
  run.out.erase(std::remove(run.out.begin(), run.out.end(), '\r'), run.out.end());
  return run;
}

// Pins the count, the version and two entries at fixed places, so a change in the order of the
// functions is noticed as well.
TEST_F(CommandIntegrationTest, ListShowsTheFunctionsAsThePluginAnnouncesThem) {
  const CommandRun run = Agenthost({"list"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("V8.0.6.7, 22 functions"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("     21 |        1999 | mf_GetInfoCust"), std::string::npos) << run.out;

  const nlohmann::json list = nlohmann::json::parse(Agenthost({"list", "--json"}).out);
  ASSERT_EQ(list["functions"].size(), 22u);
  EXPECT_EQ(list["functions"][16]["caption"], "mf_GetDLSession");
  // Empty content is how this check sees that no lab file was written.
  EXPECT_EQ(ReadFile(lab()), "") << "listing opens no lab";
}

// Checks both output forms, and that a change made by one process is seen by the next. The kill by
// 1017 empties the deadlock report of 1016, and lab-reset brings its three rows back.
TEST_F(CommandIntegrationTest, CallPrintsTablesOrJsonAndTheLabKeepsItsState) {
  const CommandRun table = Agenthost({"call", "mf_GetInstance"});
  EXPECT_EQ(table.status, 0) << table.err;
  // rfind with position 0 can match only at the start, so this demands that the output begins with
  // the text.
  EXPECT_EQ(table.out.rfind("mf_GetInstance (1002): result 0\n", 0), 0u) << table.out;
  EXPECT_NE(table.out.find("| orcl "), std::string::npos) << table.out;

  // Ends one session of the deadlock, which is why the report read next has no rows.
  EXPECT_EQ(Agenthost({"call", "1017", "sid=57", "serial#=3318"}).status, 0);
  const CommandRun json = Agenthost({"--json", "call", "1016"});
  EXPECT_EQ(json.status, 0) << json.err;
  const nlohmann::json reply = nlohmann::json::parse(json.out);
  EXPECT_EQ(reply["function"], 1016);
  EXPECT_EQ(reply["result"], 0);
  ASSERT_EQ(reply["datasets"].size(), 1u);
  EXPECT_EQ(reply["datasets"][0]["fields"][0],
            nlohmann::json({{"name", "Id"}, {"type", "I"}, {"width", 255}, {"scale", 4}}));
  EXPECT_EQ(reply["datasets"][0]["rows"].size(), 0u) << "the kill persisted";

  // The Chinese text must come back unchanged from its way through the request and the reply.
  const CommandRun chinese = Agenthost({"--json", "call", "1999", u8"sql=select '中文' as w"});
  EXPECT_EQ(nlohmann::json::parse(chinese.out)["datasets"][0]["rows"][0][0], u8"中文");

  const CommandRun reset = Agenthost({"lab-reset"});
  EXPECT_EQ(reset.status, 0) << reset.err;
  const nlohmann::json again = nlohmann::json::parse(Agenthost({"--json", "call", "1016"}).out);
  EXPECT_EQ(again["datasets"][0]["rows"].size(), 3u);
}

// Follows one lab path through its stages: missing, made on first use, overwritten with other
// data, refused, and replaced by force.
TEST_F(CommandIntegrationTest, AMissingLabIsMadeWithOneLineAndAForeignOneIsKeptUnlessForced) {
  const CommandRun first = Agenthost({"call", "1003"});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "agenthost: lab " + lab() +
                           " of data source agentsvr did not exist; made a fresh one from the "
                           "bundled seed\n");
  // The second call finds the lab in place, so it has nothing to report.
  EXPECT_EQ(Agenthost({"call", "1003"}).err, "") << "said once";

  const std::string notes = "not a lab, but notes someone keeps\n";
  // Overwrites the lab just made with text that is no database, as if a user had pointed the
  // variable at the wrong file.
  folder_.Write("bundled.db", notes);
  const std::string reason =
      lab() + " is not a lab: file is not a database; agenthost lab-reset --force replaces it "
              "with a fresh lab";
  const CommandRun call = Agenthost({"call", "1011"});
  // The same broken file gives two statuses. For a call it is input that cannot be used (2), while
  // for lab-reset it is the command's own work that failed (1).
  EXPECT_EQ(call.status, 2);
  EXPECT_NE(call.err.find(reason), std::string::npos) << call.err;
  const CommandRun refused = Agenthost({"lab-reset"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "agenthost: cannot reset lab " + lab() + " of data source agentsvr: " + reason + "\n");
  // The refusal must leave the file byte for byte as it was.
  EXPECT_EQ(ReadFile(lab()), notes);
  EXPECT_EQ(Agenthost({"call", "1011", "--force"}).status, 2) << "--force belongs to lab-reset";

  const CommandRun forced = Agenthost({"lab-reset", "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(Agenthost({"call", "1011"}).status, 0);
}

// Two statements that the lab has to stop: one that would write a file elsewhere and one that
// would not end. Both must come back as an ordinary error reply of the function.
TEST_F(CommandIntegrationTest, TheClientsSqlGetsTheErrorReplyAtTheLabsWalls) {
  const std::string copy = folder_.path() + "/copy.db";
  const std::string config = folder_.Write(
      "host.ini", "[data_sources]\nagentsvr = bundled.db\n[lab]\nstatement_timeout_ms = 200\n");
  // The refusal speaks of ATTACH although the statement is a VACUUM, because SQLite reaches the
  // target file by attaching it.
  const CommandRun vacuum = Agenthost({"call", "1999", "sql=VACUUM INTO '" + copy + "'"});
  EXPECT_NE(vacuum.out.find("mf_GetInfoCust (1999): result -1"), std::string::npos) << vacuum.out;
  EXPECT_NE(vacuum.out.find("not authorized: ATTACH of a file would reach outside the lab"),
            std::string::npos)
      << vacuum.out;
  // Checks the effect and not only the message: no copy was written.
  EXPECT_EQ(ReadFile(copy), "");
  // The recursion has no limit of its own, so the time limit has to end it. The configured 200 ms
  // keep the test short.
  const CommandRun endless = Agenthost(
      {"--config", config, "call", "1999",
       "sql=WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT max(i) FROM n"});
  EXPECT_NE(endless.out.find("the statement was stopped after the lab's time limit of 200 ms"),
            std::string::npos)
      << endless.out;
}

// Runs the same time-out twice. With the business log disabled the record shows up in the
// plug-in's own output, and with it enabled it shows up as a record printed by the command.
TEST_F(CommandIntegrationTest, WithoutABusinessLogThePluginsOwnOutputIsShownConverted) {
  const std::string config =
      folder_.Write("host.ini",
                    "[data_sources]\nagentsvr = lab.db\n[business_log]\nenabled = no\n"
                    "[sub_service]\nmode = timeout\n");
  const CommandRun run = Agenthost({"--config", config, "call", "1019", "sql=select 1"});
  // The sub-service's time-out makes the function return 113. Like any result other than 0, that
  // becomes exit status 3.
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_NE(run.out.find("mf_CustomSqlExec (1019): result 113"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(u8"执行路径: [  -> SubServiceCall(508099)]\n错误号: [113]"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("business log record"), std::string::npos);

  // With the service the record goes to it, and the command shows it.
  const std::string logged = folder_.Write(
      "logged.ini", "[data_sources]\nagentsvr = lab.db\n[sub_service]\nmode = timeout\n");
  // No sql is given here, and none is needed: in this mode the sub-service reports the time-out
  // before it looks at the request.
  const CommandRun with_log = Agenthost({"--config", logged, "call", "1019"});
  EXPECT_NE(with_log.out.find("business log record:\n  path: [  -> SubServiceCall(508099)]"),
            std::string::npos)
      << with_log.out;
  // The record must appear in one place only, so the plug-in's own heading has to be gone.
  EXPECT_EQ(with_log.out.find(u8"执行路径"), std::string::npos);
}

// Runs each case once with tables and once with JSON, and expects the same status and the same
// standard error from both.
TEST_F(CommandIntegrationTest, TheExitStatusSaysWhatHappenedWithTablesAndWithJson) {
  // Makes the lab beforehand, so that the notice about a fresh one does not get into the compared
  // error texts.
  ASSERT_EQ(Agenthost({"lab-reset"}).status, 0);
  const struct {
    std::vector<std::string> call;
    int result;
    int status;
    std::string err;
  } cases[] = {
      {{"1002", "data_source=nosuch"},
       -1,
       3,
       u8"agenthost: mf_GetInstance (1002) returned -1: 系统忙(数据库连接[nosuch]无法获取) (in "
       u8"English: system busy (database connection [nosuch] cannot be obtained))\n"},
      {{"1017", "sid=9999", "serial#=1"},
       30,
       3,
       u8"agenthost: mf_KillSession (1017) returned 30: 执行SQL语句失败[ORA-00030: User session "
       u8"ID does not exist.] (in English: executing the SQL statement failed [ORA-00030: User "
       u8"session ID does not exist.])\n"},
      {{"1003"}, 0, 0, ""},
  };
  // The table form is "call" and the case's words, and the JSON form puts --json in front of that.
  // For the last case this gives "call 1003" and "--json call 1003".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call[0]);
    std::vector<std::string> table = {"call"};
    table.insert(table.end(), c.call.begin(), c.call.end());
    std::vector<std::string> json = {"--json"};
    json.insert(json.end(), table.begin(), table.end());
    const CommandRun shown = Agenthost(table);
    EXPECT_EQ(shown.status, c.status);
    EXPECT_EQ(shown.err, c.err);
    const CommandRun printed = Agenthost(json);
    EXPECT_EQ(printed.status, c.status);
    EXPECT_EQ(printed.err, c.err);
    // The result is read from the JSON, as the exit status shows only that it was not 0: both -1
    // and 30 end as 3.
    EXPECT_EQ(nlohmann::json::parse(printed.out)["result"], c.result);
  }
  // The failure stays visible in the table, labelled as one.
  const CommandRun failed = Agenthost({"call", "1002", "data_source=nosuch"});
  EXPECT_NE(failed.out.find("general error reply: the call failed with result -1\n"),
            std::string::npos)
      << failed.out;
  // The error reply must not look like ordinary data under a data set heading.
  EXPECT_EQ(failed.out.find("data set 1"), std::string::npos) << failed.out;
}

// Covers a misspelt name, a text read as an integer, a function that reads no parameter, names in
// other letter case, and a request passed on whole. The last two must cause no warning.
TEST_F(CommandIntegrationTest, ParametersThatTheFunctionNeverReadAreNamed) {
  ASSERT_EQ(Agenthost({"lab-reset"}).status, 0);
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"call", "1004", "verison=9"},
       "agenthost: warning: parameter 'verison' was never read; the function read data_source, "
       "version\n"},
      {{"--json", "call", "1004", "version=abc"},
       "agenthost: warning: parameter 'version' is the text 'abc', which the function read as the "
       "integer 0\n"},
      {{"call", "1017", "sid=57", "serial=3318"},
       "agenthost: warning: parameter 'serial' was never read; the function read sid, serial#\n"
       "agenthost: mf_KillSession (1017) returned -1: \xe9\x9d\x9e\xe6\xb3\x95\xe7\x9a\x84SERIAL#"
       "\xe7\xbc\x96\xe5\x8f\xb7 (in English: invalid SERIAL# number)\n"},
      {{"call", "1000", "x=1"},
       "agenthost: warning: parameter 'x' was never read; the function read no parameter by "
       "name\n"},
      {{"call", "1004", "VERSION=9", "Data_Source=agentsvr"}, ""},
      // Passed on whole, the request is read by the service it goes to.
      {{"call", "1019", "sql=select 1", "anything=1"}, ""},
  };
  for (const auto& c : cases) {
    // Index 2 exists in every case. It is the first parameter, or the function's number where
    // --json comes first.
    SCOPED_TRACE(c.arguments[2]);
    const CommandRun run = Agenthost(c.arguments);
    // The status is not compared, since the case with serial also fails in the function. What
    // matters is that a warning does not suppress the reply.
    EXPECT_EQ(run.err, c.err);
    EXPECT_NE(run.out, "") << "the reply is still shown";
  }
}

// Compares a table too wide for 80 columns (1011) with one that fits (1003), and lets --table and
// --expanded overrule the width. Each case names a text that must appear and one that must not, so
// a reply printed in both forms would fail.
TEST_F(CommandIntegrationTest, ATableWiderThanTheTerminalIsShownAsRecords) {
  ASSERT_EQ(Agenthost({"lab-reset"}).status, 0);
  const std::string kRecord = "\n-[ row 1 ]";
  const std::string kSessionTable = "\nSID | STATUS";
  const struct {
    std::vector<std::string> arguments;
    unsigned short columns;
    std::string shows, hides;
  } cases[] = {
      {{"call", "1011"}, 80, kRecord, kSessionTable},
      {{"--table", "call", "1011"}, 80, kSessionTable, kRecord},
      {{"call", "1011"}, 1000, kSessionTable, kRecord},
      {{"call", "1003"}, 80, "\nCONNECT_NUM | ACTIVE_USER\n", kRecord},
      {{"--expanded", "call", "1003"}, 1000, "\n-[ row 1 ]---", "CONNECT_NUM | ACTIVE_USER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + std::to_string(c.columns));
    // Needs the pseudo-terminal: through a pipe there is no width, and the table would stay whole
    // in every case.
    const CommandRun run = OnTerminal(c.arguments, c.columns);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(c.shows), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(c.hides), std::string::npos) << run.out;
  }
  // Into a file or a pipe, the table stays whole.
  EXPECT_NE(Agenthost({"call", "1011"}).out.find(kSessionTable), std::string::npos);
  const CommandRun both = Agenthost({"--table", "--expanded", "call", "1011"});
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.err, "agenthost: --expanded and --table exclude each other\n");
  // JSON has no table layout, so the combination is refused instead of ignored.
  EXPECT_EQ(Agenthost({"--json", "--table", "call", "1011"}).status, 2);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers with these macros.
#define AGENTHOST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang announces them through __has_feature. The test for it has to be nested, because a
// preprocessor without __has_feature could not parse a call to it in the same condition.
#define AGENTHOST_SANITIZED 1
#endif
#endif

// Asks for far more than may be kept and expects an error reply, not a crash. Three million rows
// of 200 hex digits each, from 100 random bytes, make the 600 MB, against a bound of 67108864
// bytes (64 MiB).
TEST_F(CommandIntegrationTest, AResultLargerThanItsBoundOrMemoryFailsCleanly) {
#ifdef AGENTHOST_SANITIZED
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
  ASSERT_EQ(Agenthost({"lab-reset"}).status, 0);
  // About 600 MB of rows, three times the limit.
  const std::string sql =
      "sql=WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 3000000) "
      "SELECT i, hex(randomblob(100)) AS wide FROM n";
  const CommandRun run = RunAgenthost({"call", "1999", sql}, lab(), folder_, true, 200);
  // Both statuses are right. It is 3 when the function merely reports the failure, and 1 when the
  // host also noted that it ran out of memory.
  EXPECT_TRUE(run.status == 3 || run.status == 1) << "status " << run.status << "\n" << run.err;
  EXPECT_NE(run.out.find("mf_GetInfoCust (1999): result -1"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("is larger than the lab's bound of 67108864 bytes"), std::string::npos)
      << run.out;
  // The plug-in gave back everything, and the lab goes on.
  EXPECT_EQ(run.err.find("did not give host objects back"), std::string::npos) << run.err;
  // A new process can still use the lab after the aborted query.
  EXPECT_EQ(Agenthost({"call", "1003"}).status, 0);
}

// First shows that bad paces are refused without touching the lab, then that a valid run changes
// it.
TEST_F(CommandIntegrationTest, LabRunLivesForItsSecondsAndRefusesBadPaces) {
  ASSERT_EQ(Agenthost({"lab-reset"}).status, 0);
  // Serves as the baseline for both halves: equal to it after the refusals, different from it
  // after the run.
  const std::string quiet = Agenthost({"--json", "call", "1011"}).out;
  const struct {
    std::vector<std::string> words;
    std::string err;
  } refused[] = {
      {{"lab-run", "--speed", "fast"},
       "agenthost: --speed needs instance seconds per second from 0 (as fast as it can) to "
       "100000, not 'fast'\n"},
      {{"lab-run", "--seed", "-1"},
       "agenthost: --seed needs a whole number from 0 to 18446744073709551615, not '-1'\n"},
      {{"lab-run", "--seconds", "0"},
       "agenthost: --seconds needs a number of instance seconds from 1, not '0'\n"},
      {{"lab-run", "now"}, "agenthost: lab-run takes no operands\n"},
      {{"call", "1011", "--speed", "2"},
       "agenthost: --seed, --speed and --seconds belong to lab-run (and serve --live)\n"},
  };
  // The whole error text is compared, so the limits named in it are pinned too, such as
  // 18446744073709551615, the largest unsigned 64-bit number, for --seed.
  for (const auto& c : refused) {
    const CommandRun run = Agenthost(c.words);
    EXPECT_EQ(run.status, 2) << c.words[0];
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_EQ(Agenthost({"--json", "call", "1011"}).out, quiet) << "bad input changed the lab";

  // Speed 0 runs as fast as it can, so the 600 instance seconds do not take ten real minutes.
  const CommandRun lived = Agenthost({"lab-run", "--speed", "0", "--seconds", "600"});
  EXPECT_EQ(lived.status, 0) << lived.err;
  // The seed was not given, so the line shows the default of 1.
  EXPECT_EQ(lived.out, "lab of data source agentsvr lives: " + lab() + ", seed 1, speed 0\n");
  EXPECT_NE(Agenthost({"--json", "call", "1011"}).out, quiet) << "ten minutes changed nothing";
}

}  // namespace
}  // namespace agenthost
