/*
 * Checks how command lines are split, refused and cut short. The Read helper runs ReadCommandWords
 * with --config and --listen as the valued names and writes each word it is handed as a line, so a
 * test compares one list that shows kinds, order and any error together.
 */
#include "agenthost/text/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace agenthost {
namespace {

// The words as read, one line each: "operand X", "flag X" or "X=VALUE".
std::vector<std::string> Read(std::vector<std::string> words, std::string* error,
                              const std::string& refuse = "") {
  // ReadCommandWords skips argv[0], so a program name has to stand there.
  words.insert(words.begin(), "agenthost");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  std::vector<std::string> read;
  const bool ok = ReadCommandWords(
      static_cast<int>(argv.size()), argv.data(), {"--config", "--listen"},
      [&](const CommandWord& word, std::string* error) {
        // With the default refuse, only an empty operand would match, since flags and valued names
        // begin with "--".
        if (word.text == refuse) {
          *error = "refused " + word.text;
          return false;
        }
        switch (word.kind) {
          case CommandWord::Kind::kOperand: read.push_back("operand " + word.text); break;
          case CommandWord::Kind::kFlag: read.push_back("flag " + word.text); break;
          case CommandWord::Kind::kValued: read.push_back(word.text + "=" + word.value); break;
        }
        return true;
      },
      error);
  // The words read before the error stay in the list and show how far the reading got.
  if (!ok) read.push_back("error: " + *error);
  return read;
}

TEST(CommandWordsTest, SplitsOperandsFlagsAndValuedOptionsInOrder) {
  std::string error;
  // "--config" swallows "--json" as its value, "-x" with its single dash is an operand, and
  // "--json=1" is a flag because its name is not among the valued ones.
  EXPECT_EQ(Read({"call", "--config", "--json", "--listen=a:1", "-x", "--json=1", "1011"}, &error),
            (std::vector<std::string>{"operand call", "--config=--json", "--listen=a:1",
                                      "operand -x", "flag --json=1", "operand 1011"}));
  // Only the first '=' divides name from value, so the value here is "a=b".
  EXPECT_EQ(Read({"--config=a=b"}, &error), std::vector<std::string>{"--config=a=b"});
}

TEST(CommandWordsTest, AValuedOptionNeedsAValueThatIsNotEmpty) {
  // An empty value after '=' is not filled from the next word: "--listen=" is refused although
  // "--config" follows.
  const struct {
    std::vector<std::string> words;
    std::vector<std::string> read;
  } cases[] = {
      {{"list", "--config"}, {"operand list", "error: --config needs a value"}},
      {{"--config="}, {"error: --config needs a value"}},
      {{"--config", ""}, {"error: --config needs a value"}},
      {{"--listen=", "--config", "x"}, {"error: --listen needs a value"}},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Read(c.words, &error), c.read) << c.words[0];
  }
}

TEST(CommandWordsTest, StopsAtTheFirstWordRefused) {
  std::string error;
  EXPECT_EQ(Read({"a", "--bogus", "--config"}, &error, "--bogus"),
            (std::vector<std::string>{"operand a", "error: refused --bogus"}))
      << "the missing value after it is never reached";
}

}  // namespace
}  // namespace agenthost
