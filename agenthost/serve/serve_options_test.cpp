/*
 * Tests how the serve command is recognised and how its options are read, without starting a
 * server. Each case builds a command line with Argv and passes it to IsServeCommand or
 * ParseServeOptions, just as main would pass its own arguments. Values are checked field by field,
 * and refusals by the start of their error line.
 */
#include "agenthost/serve/serve_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace agenthost {
namespace {

// Keeps the words and the pointers into them together, so it must outlive every use of argv(). A
// copy would still point into the words of the object it was copied from. No null pointer follows
// the last word, so readers have to go by argc().
struct Argv {
  explicit Argv(std::vector<std::string> words) : words_(std::move(words)) {
    // The program's name takes index 0, where both functions under test skip it. It goes in before
    // the pointers are taken, because inserting moves the strings and would leave earlier pointers
    // dangling.
    words_.insert(words_.begin(), "agenthost");
    for (std::string& word : words_) pointers_.push_back(word.data());
  }
  int argc() { return static_cast<int>(pointers_.size()); }
  char** argv() { return pointers_.data(); }

  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

TEST(ServeOptionsTest, FindsTheCommandWordPastOptionValues) {
  // The empty command line still has the program's name, so argc is 1 and the search ends at once.
  // In "--listen serve" the word is the option's value and no command word is left.
  const struct {
    std::vector<std::string> words;
    bool serve;
  } cases[] = {
      {{"serve"}, true},
      {{"--config", "serve", "list"}, false},  // "serve" is the configuration's file name
      {{"--config=x.ini", "serve"}, true},
      {{"--json", "--library", "p.so", "serve", "--listen", "127.0.0.1:1"}, true},
      {{"call", "serve"}, false},
      {{"--listen", "serve"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    Argv argv(c.words);
    EXPECT_EQ(IsServeCommand(argv.argc(), argv.argv()), c.serve) << argv.words_.size();
  }
}

TEST(ServeOptionsTest, ReadsListenThreadsConfigAndLibrary) {
  // Mixes both ways of giving a value, "--listen=..." and "--threads 3", with options on both
  // sides of the command word.
  Argv argv({"--config", "a.ini", "serve", "--listen=[::1]:0", "--threads", "3", "--library",
             "p.so"});
  ServeOptions options;
  std::string error;
  ASSERT_TRUE(ParseServeOptions(argv.argc(), argv.argv(), &options, &error)) << error;
  EXPECT_EQ(options.config, "a.ini");
  EXPECT_EQ(options.library, "p.so");
  EXPECT_EQ(options.host, "::1");
  EXPECT_EQ(options.port, 0);
  EXPECT_EQ(options.threads, 3);

  // A second, fresh ServeOptions shows the defaults, as the first one has been overwritten by the
  // options above.
  Argv plain({"serve"});
  ServeOptions defaults;
  ASSERT_TRUE(ParseServeOptions(plain.argc(), plain.argv(), &defaults, &error));
  EXPECT_EQ(defaults.host, "127.0.0.1") << "loopback unless told otherwise";
  EXPECT_EQ(defaults.port, 8610);
}

TEST(ServeOptionsTest, RefusesBadOptionsInOneLine) {
  const struct {
    std::vector<std::string> words;
    std::string error;
  } cases[] = {
      {{"serve", "--listen", "8610"}, "--listen needs ADDRESS:PORT"},
      {{"serve", "--listen", ":8610"}, "--listen needs ADDRESS:PORT"},
      {{"serve", "--listen", "127.0.0.1:65536"}, "--listen needs ADDRESS:PORT"},
      {{"serve", "--listen"}, "--listen needs a value"},
      {{"serve", "--threads", "0"}, "--threads needs a number from 1 to 256"},
      {{"serve", "--threads", "many"}, "--threads needs a number from 1 to 256"},
      {{"serve", "--json"}, "unknown option --json for serve"},
      {{"serve", "now"}, "serve takes no operand 'now'"},
  };
  for (const auto& c : cases) {
    Argv argv(c.words);
    ServeOptions options;
    std::string error;
    EXPECT_FALSE(ParseServeOptions(argv.argc(), argv.argv(), &options, &error));
    // Only the start of the line is compared, so the table can leave out the part that quotes the
    // refused text.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace agenthost
