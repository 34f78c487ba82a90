/*
 * Puts known Chinese pieces of a UTF-8 message into English and leaves names, numbers and unknown
 * text between them as they are. EnglishGloss goes through the phrase table once, in table order,
 * and replaces each phrase wherever it occurs in a working copy. Messages with a variable part,
 * such as a connection name, are stored as the pieces around it.
 */
#include "agenthost/printers/english_gloss.h"

namespace agenthost {
namespace {

struct Phrase {
  const char* chinese;
  const char* english;
};

// The fixed pieces of the plug-in's replies. A piece that holds another
// stands before it, so that the longer one is put into English whole.
constexpr Phrase kPhrases[] = {
    {"执行正常", "executed normally"},
    {"系统忙(数据库连接[", "system busy (database connection ["},
    {"]无法获取)", "] cannot be obtained)"},
    {"执行SQL语句失败[", "executing the SQL statement failed ["},
    {"非法的SERIAL#编号", "invalid SERIAL# number"},
    {"非法的SID编号", "invalid SID number"},
    {"打包结果集为空", "the result set to pack is empty"},
    {"业务受理中，请稍后检查是否成功",
     "the business is being accepted, check later whether it succeeded"},
    {"子服务调用失败", "the sub-service call failed"},
    {"路由不能转发", "the route cannot be forwarded"},
    {"发送者信息", "sender information"},
    {"插件ID", "plug-in ID"},
    {"业务包为空", "the business packet is empty"},
    {"解包错误", "unpacking failed"},
    {"功能号", "function number"},
    {"子系统编号", "subsystem number"},
    {"节点编号", "node number"},
};

// Bytes of Chinese characters and brackets do not count. A neighbour that is still Chinese thus
// gets no blank now; when its own turn comes, it finds English beside it and adds the blank
// itself.
bool IsWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string EnglishGloss(const std::string& text) {
  std::string gloss = text;
  bool found = false;
  for (const Phrase& phrase : kPhrases) {
    const std::string chinese = phrase.chinese;
    for (size_t at = gloss.find(chinese); at != std::string::npos; at = gloss.find(chinese, at)) {
      // Chinese runs words together; English needs blanks between them.
      std::string english = phrase.english;
      const size_t end = at + chinese.size();
      // "路由不能转发[r]" becomes "the route cannot be forwarded [r]". Phrases that end in a bracket
      // need no blank, since the variable part follows directly.
      if (IsWordByte(english.back()) && end < gloss.size() &&
          (gloss[end] == '[' || IsWordByte(gloss[end]))) {
        english += ' ';
      }
      // In "],发送者信息" the comma comes right before the phrase, so the result reads "], sender
      // information". At position 0 there is no byte to look at.
      if (IsWordByte(english.front()) && at > 0 &&
          (gloss[at - 1] == ',' || gloss[at - 1] == ']' || IsWordByte(gloss[at - 1]))) {
        english.insert(0, 1, ' ');
      }
      gloss.replace(at, chinese.size(), english);
      // Moves past the inserted English, counting added blanks, so the search goes on behind it.
      at += english.size();
      found = true;
    }
  }
  return found ? gloss : std::string();
}

}  // namespace agenthost
