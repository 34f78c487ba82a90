#ifndef AGENTHOST_SERVE_SERVE_OPTIONS_H_
#define AGENTHOST_SERVE_SERVE_OPTIONS_H_

#include <string>

namespace agenthost {

struct ServeOptions {
  std::string config;   // empty: the bundled lab
  std::string library;  // empty: the plug-in beside agenthost
  std::string host = "127.0.0.1";
  int port = 8610;      // 0: any free port, shown in the printed URL
  int threads = 16;
  bool help = false;
};

// True when the command line's command word is "serve"; the options before
// it may take values, as they do for the other commands.
bool IsServeCommand(int argc, char** argv);

// Parses the options of "agenthost [options] serve [options]"; false with
// *error one line when an option is unknown, lacks its value or is out of
// range, or when an operand follows serve.
bool ParseServeOptions(int argc, char** argv, ServeOptions* options, std::string* error);

extern const char kServeUsage[];

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_SERVE_OPTIONS_H_
