/*
 * Turns the recorded cycles into reply rows. The caller declares the fields first; Report then
 * holds one connection for all details and, cycle by cycle, queries each member and packs its row.
 * The first failure ends the run with an error reply after the rows already packed.
 */
#include "deadlock/deadlock_reporter.h"

#include <cstddef>
#include <cstdio>

#include "host/call_context.h"
#include "host/db_connection.h"
#include "host/record_reader.h"
#include "host/record_writer.h"
#include "queries/default_data_source.h"
#include "queries/error_reply.h"
#include "queries/host_handles.h"

namespace dovin {
namespace {

// Room for the statement below with the longest int32_t, 11 characters; snprintf would silently
// cut a longer one.
constexpr size_t kDetailQuerySize = 512;

// The outer joins keep a session that has no process or no matching SQL, and nvl then gives -1 or
// a blank instead of null.
constexpr char kSessionDetailQuery[] =
    "select b.sid, b.serial#, nvl(c.spid, -1) as spid, nvl(b.username, ' ') as username, "
    "nvl(b.machine, ' ') as machine, nvl(b.program, ' ') as program, "
    "nvl(a.sql_text, ' ') as sql_text, b.status, utl_inaddr.get_host_name as host_name, "
    "utl_inaddr.get_host_address as host_address from v$process c, v$sqlarea a, "
    "v$session b where b.paddr = c.addr(+) and b.sql_id = a.sql_id(+) and b.sid = %d";

// Same order as the fields from username on in DeclareReportFields, since values are added by
// position.
constexpr const char* kDetailTexts[] = {"username", "machine",   "program",     "sql_text",
                                        "status",   "host_name", "host_address"};

void PackMemberRow(RecordWriter* response, int32_t cycle_number, int32_t member,
                   RecordReader* detail) {
  // A session that ended after the waiters were read still gets its row.
  const bool vanished = detail->IsEmpty() != 0;
  response->AddInteger(cycle_number);
  response->AddInteger(member);
  response->AddInteger(vanished ? -1 : detail->GetInteger("serial#"));
  response->AddInteger(vanished ? -1 : detail->GetInteger("spid"));
  for (const char* column : kDetailTexts) {
    response->AddString(vanished ? "-" : detail->GetString(column));
  }
}

}  // namespace

// Called even when no cycle follows, so that an empty report still has its columns.
void DeclareReportFields(RecordWriter* response) {
  response->AddField("Id", 'I', 255, 4);
  response->AddField("sid", 'I', 255, 4);
  response->AddField("serial#", 'I', 255, 4);
  response->AddField("spid", 'I', 255, 4);
  response->AddField("username", 'S', 255, 4);
  response->AddField("machine", 'S', 255, 4);
  response->AddField("program", 'S', 255, 4);
  response->AddField("sql_text", 'S', 1000, 4);
  response->AddField("status", 'S', 255, 4);
  response->AddField("host_name", 'S', 255, 4);
  response->AddField("host_address", 'S', 255, 4);
}

int32_t DeadlockReporter::Report(CallContext* context, RecordReader* request,
                                 RecordWriter* response) {
  const char* data_source = ResolveDataSource(request->GetString("data_source"));
  const ConnectionHandle connection(context->GetConnection(data_source));
  if (!connection) return PackConnectionUnavailable(response, data_source);

  int32_t cycle_number = 1;
  for (const auto& entry : cycles()) {
    for (int32_t member : entry.second->members) {
      char sql[kDetailQuerySize] = {0};
      std::snprintf(sql, sizeof sql, kSessionDetailQuery, member);
      // Destroyed at the end of each pass, so one detail result set is open at a time and none
      // outlives the connection.
      const ResultSetHandle detail(connection->OpenQuery(sql));
      if (!detail) return PackStatementFailed(response, connection.get());
      PackMemberRow(response, cycle_number, member, detail.get());
    }
    // Members of one cycle share a number: cycles 1-2-3 and 3-1 give the Ids 1, 1, 1, 2, 2.
    ++cycle_number;
  }
  return 0;
}

}  // namespace dovin
