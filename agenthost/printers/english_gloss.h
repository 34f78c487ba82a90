#ifndef AGENTHOST_PRINTERS_ENGLISH_GLOSS_H_
#define AGENTHOST_PRINTERS_ENGLISH_GLOSS_H_

#include <string>

namespace agenthost {

// text (UTF-8) with each of the plug-in's fixed Chinese texts that it holds
// put into English, the rest as it stands; empty when it holds none.
std::string EnglishGloss(const std::string& text);

}  // namespace agenthost

#endif  // AGENTHOST_PRINTERS_ENGLISH_GLOSS_H_
