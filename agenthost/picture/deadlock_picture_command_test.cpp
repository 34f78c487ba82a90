// agenthost call 1016 --svg/--dot, run as a person runs it on the lab.
#include <gtest/gtest.h>

#include <algorithm>

#include "agenthost/picture/svg_document.h"
#include "agenthost/test_support/test_support.h"

namespace agenthost {
namespace {

SvgDocument SvgFile(const std::string& path) {
  SvgDocument document;
  std::string error;
  EXPECT_TRUE(ParseSvg(ReadFile(path), &document, &error)) << path << ": " << error;
  return document;
}

TEST(DeadlockPictureCommandTest, DrawsTheLabDeadlockAndThenNone) {
  ScratchFolder folder;
  const std::string lab = folder.path() + "/lab.db";
  const std::string svg = folder.path() + "/deadlock.svg";
  const std::string dot = folder.path() + "/deadlock.dot";
  // One call asks for both pictures and uses both spellings of an option, the value as the next
  // argument and the value after an equals sign.
  const CommandRun drawn = RunAgenthost({"call", "1016", "--svg", svg, "--dot=" + dot}, lab, folder);
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_NE(drawn.out.find("(1016): result 0"), std::string::npos) << "the table is still shown";
  // The newline in front makes sure that the first notice begins a line of its own.
  EXPECT_NE(drawn.out.find("\ndeadlock picture (SVG) written to " + svg + "\n" +
                           "deadlock picture (Graphviz source) written to " + dot + "\n"),
            std::string::npos)
      << drawn.out;
  const SvgDocument ring = SvgFile(svg);
  EXPECT_EQ(ring.node_groups, 3);
  for (const char* text : {"cycle 1, session 1 of 3", "sid 41, serial# 2905",
                           "sid 57, serial# 3318", "sid 63, serial# 1142",
                           "program: PaymentService", "username: APP_PAY"}) {
    EXPECT_TRUE(ring.Shows(text)) << text;
  }
  EXPECT_NE(ReadFile(dot).find("subgraph cluster_1 {"), std::string::npos) << ReadFile(dot);

  // Ends session 57, one of the three in the ring. Both runs use the same lab.db, so the next
  // report finds no cycle.
  ASSERT_EQ(RunAgenthost({"call", "1017", "sid=57", "serial#=3318"}, lab, folder).status, 0);
  // A report without a cycle is a success too: the status is 0 and the note is drawn over the
  // picture of the first run.
  const CommandRun none = RunAgenthost({"--json", "call", "1016", "--svg", svg}, lab, folder);
  ASSERT_EQ(none.status, 0);
  // Beside JSON, which stays alone on standard output, the place is said on standard error.
  EXPECT_EQ(none.err, "deadlock picture (SVG, no cycle to draw) written to " + svg + "\n");
  EXPECT_EQ(SvgFile(svg).texts,
            std::vector<std::string>{"No deadlock: no session waits in a cycle."});
}

TEST(DeadlockPictureCommandTest, NoPictureGivesOneLine) {
  ScratchFolder folder;
  const std::string lab = folder.path() + "/lab.db";
  const std::string svg = folder.path() + "/deadlock.svg";
  // The folder "none" is never made, so the file cannot be opened.
  const std::string missing = folder.path() + "/none/deadlock.svg";
  // Made first, so that the line saying it was made is not among these.
  ASSERT_EQ(RunAgenthost({"lab-reset"}, lab, folder).status, 0);
  const struct {
    std::vector<std::string> arguments;
    // In these cases 2 goes with a command line that is refused and 1 with a call or picture that
    // fails.
    int status;
    std::string message;  // of the last line
    // How many newlines standard error must hold; a case that leaves it out expects one.
    int lines = 1;
  } cases[] = {
      {{"call", "1016", "--svg", missing},
       1,
       "no picture: cannot write " + missing + ": No such file or directory"},
      // After the line of the function's failure.
      {{"call", "1016", "data_source=elsewhere", "--dot", svg},
       1,
       "no picture: the reply is an error reply, no deadlock report: error_no",
       2},
      {{"call", "1011", "--svg", svg}, 2, "--svg and --dot draw only the reply of function 1016"},
      {{"list", "--dot", svg}, 2, "--svg and --dot belong to call 1016"},
      {{"call", "1016", "--svg"}, 2, "--svg needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CommandRun run = RunAgenthost(c.arguments, lab, folder);
    EXPECT_EQ(run.status, c.status);
    // The text ends in a newline at size() - 1, so the search for the one before starts at size()
    // - 2. For "a\nb\n" it finds index 1 and the last line starts at 2; with a single line rfind
    // gives npos, and npos + 1 wraps to 0, the start of the text.
    const std::string last_line = run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1);
    // rfind from position 0 matches only at the start, so a message may be given by its beginning,
    // as the one that stops at error_no.
    EXPECT_EQ(last_line.rfind("agenthost: " + c.message, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.lines) << run.err;
  }
  EXPECT_EQ(ReadFile(svg), "") << "no file was made";
}

}  // namespace
}  // namespace agenthost
