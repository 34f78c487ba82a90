/*
 * Builds replies in memory as flat data sets: a list of fields, and one list of values in which
 * row follows row.
 */
#include "agenthost/picture/deadlock_report_fixture.h"

#include <gtest/gtest.h>

#include "agenthost/text/gbk_text.h"

namespace agenthost {

RecordSet DeadlockReport(const std::vector<ReportRow>& rows) {
  Dataset report;
  for (const char* name : {"Id", "sid", "serial#", "spid"}) {
    report.fields.push_back({name, 'I', 255, 4});
  }
  for (const char* name : {"username", "machine", "program", "sql_text", "status", "host_name",
                           "host_address"}) {
    report.fields.push_back({name, 'S', name == std::string("sql_text") ? 1000 : 255, 4});
  }
  for (const ReportRow& row : rows) {
    // One value for each of the eleven fields, in the order declared above, since only its
    // position ties a value to its field. The spid is derived from the sid, so 41 gives 30041.
    // Without rows the fields still stand, which is the report of no deadlock.
    for (const Value& value :
         {Value::Integer(row.id), Value::Integer(row.sid), Value::Integer(row.serial),
          Value::Integer(30000 + row.sid), Value::Text(row.username), Value::Text("appsrv01"),
          Value::Text(row.program), Value::Text(row.sql_text), Value::Text("ACTIVE"),
          Value::Text("dbhost01"), Value::Text("10.20.0.11")}) {
      report.values.push_back(value);
    }
  }
  RecordSet reply;
  reply.datasets.push_back(std::move(report));
  return reply;
}

// Has no field "Id", which is what makes ReadDeadlockRings refuse it and quote its error_no and
// error_info.
RecordSet ConnectionErrorReply() {
  Dataset error;
  error.fields = {{"error_no", 'I', 255, 4}, {"error_info", 'S', 255, 4}, {"assert", 'S', 255, 4}};
  error.values = {Value::Integer(-1), Value::Text(Gbk(u8"系统忙(数据库连接[agentsvr]无法获取)")),
                  Value::Text("")};
  RecordSet reply;
  reply.datasets.push_back(std::move(error));
  return reply;
}

std::string Gbk(const std::string& utf8) {
  std::string gbk;
  EXPECT_TRUE(Utf8ToGbk(utf8, &gbk)) << utf8;
  return gbk;
}

}  // namespace agenthost
