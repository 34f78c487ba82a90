#ifndef AGENTHOST_PICTURE_DEADLOCK_REPORT_FIXTURE_H_
#define AGENTHOST_PICTURE_DEADLOCK_REPORT_FIXTURE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "agenthost/records/record_set.h"

namespace agenthost {

// The fields of a report row that a picture shows; texts are GBK.
struct ReportRow {
  int32_t id;
  int32_t sid;
  int32_t serial;
  std::string username;
  std::string program;
  std::string sql_text;
};

// A reply of function 1016 as the plug-in packs it, with these rows.
RecordSet DeadlockReport(const std::vector<ReportRow>& rows);

// The general error reply that the plug-in packs when it has no connection.
RecordSet ConnectionErrorReply();

// utf8 in GBK, failing the test when GBK cannot hold it.
std::string Gbk(const std::string& utf8);

}  // namespace agenthost

#endif  // AGENTHOST_PICTURE_DEADLOCK_REPORT_FIXTURE_H_
