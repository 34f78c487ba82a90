#ifndef AGENTHOST_TEXT_COMMAND_LINE_H_
#define AGENTHOST_TEXT_COMMAND_LINE_H_

#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace agenthost {

// One word of a command line as a command reads it.
struct CommandWord {
  enum class Kind {
    kOperand,  // a word that does not begin with "--"
    kFlag,     // any other option, as written ("--json", "--json=1")
    kValued,   // an option of the valued names: "--config FILE" or "--config=FILE"
  };
  Kind kind;
  std::string text;   // the operand or flag as written, or the valued option's name
  std::string value;  // of a valued option, never empty
};

// Hands the words of argv[1..] to read in order and stops at the first that
// it refuses (false, with *error one line). A valued option without a value,
// or with an empty one, is refused here: "NAME needs a value".
bool ReadCommandWords(int argc, char** argv, const std::vector<std::string>& valued,
                      const std::function<bool(const CommandWord&, std::string*)>& read,
                      std::string* error);

// The exit statuses that every command shares.
inline constexpr int kFailed = 1;
inline constexpr int kBadInput = 2;

// Says "agenthost: message" on standard error and gives back status.
int Fail(int status, const std::string& message);

// The start of every command: its options read by parse; the exit status
// when that is all (bad input said in one line, or usage printed for
// --help), else none.
template <typename Options>
std::optional<int> StartCommand(int argc, char** argv,
                                bool (*parse)(int, char**, Options*, std::string*),
                                const char* usage, Options* options) {
  std::string error;
  if (!parse(argc, argv, options, &error)) return Fail(kBadInput, error);
  if (options->help) {
    std::cout << usage;
    return 0;
  }
  return std::nullopt;
}

}  // namespace agenthost

#endif  // AGENTHOST_TEXT_COMMAND_LINE_H_
