/*
 * Compares the path exactly with the three known ones and pairs the matching embedded text with
 * its media type; other paths yield two null pointers.
 */
#include "agenthost/serve/console_assets.h"

namespace agenthost {

extern const char kConsoleHtml[];
extern const char kConsoleJs[];
extern const char kConsoleCss[];

ConsoleAsset FindConsoleAsset(const std::string& path) {
  if (path == "/") return {kConsoleHtml, "text/html; charset=utf-8"};
  if (path == "/console.js") return {kConsoleJs, "text/javascript; charset=utf-8"};
  if (path == "/console.css") return {kConsoleCss, "text/css; charset=utf-8"};
  return {nullptr, nullptr};
}

}  // namespace agenthost
