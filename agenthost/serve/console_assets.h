#ifndef AGENTHOST_SERVE_CONSOLE_ASSETS_H_
#define AGENTHOST_SERVE_CONSOLE_ASSETS_H_

#include <string>

namespace agenthost {

struct ConsoleAsset {
  const char* content;  // nullptr: no such asset
  const char* type;
};

// The web console's files, compiled into the binary: "/", "/console.js"
// and "/console.css".
ConsoleAsset FindConsoleAsset(const std::string& path);

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_CONSOLE_ASSETS_H_
