/*
 * Sorts the words of a command line into operands, flags and valued options for a callback, and
 * reports a command's failure.
 */
#include "agenthost/text/command_line.h"

#include <algorithm>
#include <iostream>

namespace agenthost {

bool ReadCommandWords(int argc, char** argv, const std::vector<std::string>& valued,
                      const std::function<bool(const CommandWord&, std::string*)>& read,
                      std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    CommandWord read_word{CommandWord::Kind::kOperand, word, ""};
    if (word.rfind("--", 0) == 0) {
      const size_t equals = word.find('=');
      // Without a '=' the position is npos, and substr gives the whole word.
      const std::string name = word.substr(0, equals);
      if (std::find(valued.begin(), valued.end(), name) == valued.end()) {
        // The flag's text keeps what follows '=', so "--json=1" arrives whole.
        read_word.kind = CommandWord::Kind::kFlag;
      } else {
        read_word = {CommandWord::Kind::kValued, name, ""};
        if (equals != std::string::npos) {
          read_word.value = word.substr(equals + 1);
        } else if (i + 1 < argc) {
          // The next word is taken even if it looks like an option: "--config --json" gives the
          // value "--json". Advancing i keeps it from being read again as a flag.
          read_word.value = argv[++i];
        }
        if (read_word.value.empty()) {
          *error = name + " needs a value";
          return false;
        }
      }
    }
    if (!read(read_word, error)) return false;
  }
  return true;
}

int Fail(int status, const std::string& message) {
  std::cerr << "agenthost: " << message << '\n';
  return status;
}

}  // namespace agenthost
