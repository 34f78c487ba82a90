/*
 * Runs EnglishGloss over a table of messages and compares the whole result, so a missing or
 * doubled blank fails as well as a wrong phrase.
 */
#include "agenthost/printers/english_gloss.h"

#include <gtest/gtest.h>

namespace agenthost {
namespace {

TEST(EnglishGlossTest, ThePluginsFixedTextsAreGlossedAndAllElseKept) {
  // The cases cover messages of a single phrase, messages split around a name, also an empty one,
  // and messages where several phrases stand side by side. Chinese inside a database message stays
  // Chinese while the phrase before it is translated. The last three hold no known phrase and must
  // give an empty string, not the text itself, because callers take empty to mean that there is
  // nothing to add.
  const struct {
    const char* text;
    const char* gloss;
  } cases[] = {
      {u8"执行正常", "executed normally"},
      {u8"系统忙(数据库连接[ora19]无法获取)",
       "system busy (database connection [ora19] cannot be obtained)"},
      {u8"系统忙(数据库连接[]无法获取)", "system busy (database connection [] cannot be obtained)"},
      {u8"Permission denied\n执行SQL语句失败[ORA-00030: 中文]",
       u8"Permission denied\nexecuting the SQL statement failed [ORA-00030: 中文]"},
      {u8"非法的SID编号", "invalid SID number"},
      {u8"非法的SERIAL#编号", "invalid SERIAL# number"},
      {u8"打包结果集为空", "the result set to pack is empty"},
      {u8"业务受理中，请稍后检查是否成功[功能号[508099] 节点编号[0] 子系统编号[0]]",
       "the business is being accepted, check later whether it succeeded [function number [508099] "
       "node number [0] subsystem number [0]]"},
      {u8"子服务调用失败[功能号[508099] 节点编号[0] 子系统编号[0]]",
       "the sub-service call failed [function number [508099] node number [0] subsystem number "
       "[0]]"},
      {u8"路由不能转发[r],发送者信息 = [s] 插件ID = [p] 节点编号 = [0] 子系统编号 = [0]",
       "the route cannot be forwarded [r], sender information = [s] plug-in ID = [p] node number = "
       "[0] subsystem number = [0]"},
      {u8"业务包为空[功能号[1] 节点编号[2] 子系统编号[3]]",
       "the business packet is empty [function number [1] node number [2] subsystem number [3]]"},
      {u8"解包错误[功能号[1] 节点编号[2] 子系统编号[3]]",
       "unpacking failed [function number [1] node number [2] subsystem number [3]]"},
      {u8"中文", ""},
      {"ORA-00942: table or view does not exist", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EnglishGloss(c.text), c.gloss) << c.text;
}

}  // namespace
}  // namespace agenthost
