/*
 * Finds out whether a command line asks for serve and turns its words into a ServeOptions.
 * IsServeCommand only looks for the command word and judges no option, while ParseServeOptions
 * hands a callback to ReadCommandWords, which passes it the words one by one. The callback writes
 * to *options as it goes, so a refused command line can leave some fields already set. Fields that
 * no word names keep the defaults of the struct.
 */
#include "agenthost/serve/serve_options.h"

#include "agenthost/text/command_line.h"
#include "agenthost/text/integer_text.h"

namespace agenthost {
namespace {

// The options that take a value, of every command: their values are no
// command words.
bool TakesValue(const std::string& name) {
  return name == "--config" || name == "--library" || name == "--svg" || name == "--dot" ||
         name == "--listen" || name == "--threads";
}

bool ParseListen(const std::string& text, ServeOptions* options, std::string* error) {
  // The last colon splits the text, since an IPv6 host has colons of its own: "[::1]:0" gives the
  // host "[::1]" and the port "0".
  const size_t colon = text.rfind(':');
  std::string host = colon == std::string::npos ? "" : text.substr(0, colon);
  // The brackets only set an IPv6 host apart from its port, so the host is stored without them.
  // "[]:80" becomes an empty host here and is refused below.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  int32_t port;
  // The test for an empty host must come first. Without a colon the host is empty, so "8610" alone
  // is refused before its digits are read as a port.
  if (host.empty() || !ParseInt32(text.substr(colon + 1), &port) || port < 0 || port > 65535) {
    *error = "--listen needs ADDRESS:PORT with a port from 0 to 65535, not '" + text + "'";
    return false;
  }
  options->host = host;
  options->port = port;
  return true;
}

}  // namespace

const char kServeUsage[] =
    "usage: agenthost [options] serve [--listen ADDRESS:PORT] [--threads N]\n"
    "\n"
    "Loads the plug-in once and serves the web console, the JSON API under /api\n"
    "and Prometheus metrics under /metrics until SIGINT or SIGTERM. It prints\n"
    "one URL with the access token; open it in a browser.\n"
    "\n"
    "  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8610; port 0\n"
    "                         picks a free one)\n"
    "  --threads N            calls of the plug-in at once (default 16, 1 to 256);\n"
    "                         each connection has a thread of its own\n"
    "  --config FILE, --library PATH  as for call\n";

bool IsServeCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // The first word without leading dashes decides, whatever follows: "call serve" is not the
    // serve command.
    if (word.rfind("--", 0) != 0) return word == "serve";
    // In "--config serve list" the value is skipped, so that "list" is taken for the command word.
    // "--config=x.ini" holds its value itself, and skipping after it would lose the next word.
    if (word.find('=') == std::string::npos && TakesValue(word)) ++i;
  }
  return false;
}

bool ParseServeOptions(int argc, char** argv, ServeOptions* options, std::string* error) {
  bool seen_command = false;
  const auto read = [options, &seen_command](const CommandWord& word, std::string* error) {
    if (word.kind == CommandWord::Kind::kOperand) {
      // The command word itself arrives here as an operand and is let through once, so "serve
      // serve" is refused like any other operand.
      if (word.text != "serve" || seen_command) {
        *error = "serve takes no operand '" + word.text + "'";
        return false;
      }
      seen_command = true;
      return true;
    }
    if (word.kind == CommandWord::Kind::kFlag) {
      if (word.text != "--help") {
        *error = "unknown option " + word.text + " for serve";
        return false;
      }
      options->help = true;
      return true;
    }
    if (word.text == "--config") {
      options->config = word.value;
    } else if (word.text == "--library") {
      options->library = word.value;
    } else if (word.text == "--listen") {
      return ParseListen(word.value, options, error);
    } else {
      // This branch stands for --threads, the one name in the list below without a branch of its
      // own. An option added to that list needs its branch above this one.
      int32_t threads;
      if (!ParseInt32(word.value, &threads) || threads < 1 || threads > 256) {
        *error = "--threads needs a number from 1 to 256, not '" + word.value + "'";
        return false;
      }
      options->threads = threads;
    }
    return true;
  };
  return ReadCommandWords(argc, argv, {"--config", "--library", "--listen", "--threads"}, read,
                          error);
}

}  // namespace agenthost
