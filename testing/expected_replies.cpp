#include "testing/expected_replies.h"

#include "testing/gbk.h"

namespace dovin::testing {

std::vector<std::string> GeneralErrorReply(const std::string& gbk_text, int code) {
  return {"Reset",
          "AddField(error_no,I,255,4)",
          "AddField(error_info,S,255,4)",
          "AddField(assert,S,255,4)",
          "AddInteger(" + std::to_string(code) + ")",
          "AddString(" + gbk_text + ")",
          "AddString(null)"};
}

std::vector<std::string> ConnectionUnavailableReply(const std::string& data_source) {
  return GeneralErrorReply(Gbk(u8"系统忙(数据库连接[") + data_source + Gbk(u8"]无法获取)"));
}

std::vector<std::string> StatementFailedReply(const std::string& gbk_error_text) {
  return GeneralErrorReply(Gbk(u8"执行SQL语句失败[") + gbk_error_text + "]");
}

}  // namespace dovin::testing
