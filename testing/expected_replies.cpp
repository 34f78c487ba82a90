/*
 * Builds the lists of writer calls that tests expect for the library's fixed replies, in the text
 * form in which MemoryWriter records them. The Chinese wording goes through Gbk, while arguments
 * with a gbk_ prefix are inserted unchanged and so must already be GBK bytes. The connection and
 * statement replies first compose their text and then wrap it in the general error reply with its
 * default code.
 */
#include "testing/expected_replies.h"

#include <cstdio>

#include "testing/gbk.h"

namespace dovin::testing {

// Three columns are declared, then one row is filled in the same order: code, text, null assert.
// Code -1 gives "AddInteger(-1)".
std::vector<std::string> GeneralErrorReply(const std::string& gbk_text, int code) {
  return {"Reset",
          "AddField(error_no,I,255,4)",
          "AddField(error_info,S,255,4)",
          "AddField(assert,S,255,4)",
          "AddInteger(" + std::to_string(code) + ")",
          "AddString(" + gbk_text + ")",
          "AddString(null)"};
}

// data_source goes between the two converted halves byte for byte, so a name outside ASCII must
// already be in GBK.
std::string ConnectionUnavailableText(const std::string& data_source) {
  return Gbk(u8"系统忙(数据库连接[") + data_source + Gbk(u8"]无法获取)");
}

std::string StatementFailedText(const std::string& gbk_error_text) {
  return Gbk(u8"执行SQL语句失败[") + gbk_error_text + "]";
}

std::vector<std::string> ConnectionUnavailableReply(const std::string& data_source) {
  return GeneralErrorReply(ConnectionUnavailableText(data_source));
}

std::vector<std::string> StatementFailedReply(const std::string& gbk_error_text) {
  return GeneralErrorReply(StatementFailedText(gbk_error_text));
}

// error_no is still declared I, yet its value is expected through AddString: code -1 gives
// "AddString(-1)" here and "AddInteger(-1)" in GeneralErrorReply.
std::vector<std::string> CopiedGeneralErrorReply(const std::string& gbk_text, int code) {
  return {"AddField(error_no,I,255,4)",
          "AddField(error_info,S,255,4)",
          "AddField(assert,S,255,4)",
          "AddString(" + std::to_string(code) + ")",
          "AddString(" + gbk_text + ")",
          "AddString(null)"};
}

// Here error_no is declared S while its value 115 comes through AddInteger; the entries are
// compared as text, so both details matter.
std::vector<std::string> EmptyReaderReply() {
  return {"AddField(error_pathinfo,S,255,4)",
          "AddField(error_no,S,255,4)",
          "AddField(error_info,S,255,4)",
          "AddString(->PackResultSet())",
          "AddInteger(115)",
          "AddString(" + Gbk(u8"打包结果集为空") + ")"};
}

std::vector<std::string> SubServiceErrorReply(const std::string& path, int code,
                                              const std::string& gbk_info) {
  return {"Begin",
          "AddField(error_pathinfo,S,500,4)",
          "AddField(error_no,S,255,4)",
          "AddField(error_info,S,500,4)",
          "AddString(" + path + ")",
          "AddInteger(" + std::to_string(code) + ")",
          "AddString(" + gbk_info + ")"};
}

// After Id, the columns stand in the order in which SessionDetailQuery selects them.
std::vector<std::string> DeadlockReportFields() {
  return {"AddField(Id,I,255,4)",       "AddField(sid,I,255,4)",
          "AddField(serial#,I,255,4)",  "AddField(spid,I,255,4)",
          "AddField(username,S,255,4)", "AddField(machine,S,255,4)",
          "AddField(program,S,255,4)",  "AddField(sql_text,S,1000,4)",
          "AddField(status,S,255,4)",   "AddField(host_name,S,255,4)",
          "AddField(host_address,S,255,4)"};
}

// The (+) outer joins keep a session that has no matching process or SQL row, and nvl turns the
// missing values into -1 or a blank. The text stays under 400 characters even with the longest
// int, so the 512-byte buffer never cuts it.
std::string SessionDetailQuery(int sid) {
  char sql[512];
  std::snprintf(sql, sizeof sql,
                "select b.sid, b.serial#, nvl(c.spid, -1) as spid, nvl(b.username, ' ') as "
                "username, nvl(b.machine, ' ') as machine, nvl(b.program, ' ') as program, "
                "nvl(a.sql_text, ' ') as sql_text, b.status, utl_inaddr.get_host_name as "
                "host_name, utl_inaddr.get_host_address as host_address from v$process c, "
                "v$sqlarea a, v$session b where b.paddr = c.addr(+) and b.sql_id = "
                "a.sql_id(+) and b.sid = %d",
                sid);
  return sql;
}

}  // namespace dovin::testing
