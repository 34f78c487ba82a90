/*
 * Ends database sessions, given a session's number with its serial number or the session's number
 * alone. Both entry points check their numbers before they ask for a connection, format the kill
 * statement from integers and answer with an error reply or the shared success reply. The first
 * leaves connection and error replies to ExecuteStatement; the second holds one connection itself,
 * since it must look up the serial number before it can kill.
 */
#include "admin/session_functions.h"

#include <cstdio>
#include <cstring>

#include "admin/execute_statement.h"
#include "host/call_context.h"
#include "host/db_connection.h"
#include "host/record_reader.h"
#include "host/record_writer.h"
#include "queries/default_data_source.h"
#include "queries/error_reply.h"
#include "queries/host_handles.h"

namespace dovin {
namespace {

// The longest statement here, the lookup with a ten-digit sid, takes 68 characters, so none is cut
// short.
constexpr size_t kStatementSize = 256;

// Both fields are declared before the values, which then follow in field order.
void PackSuccessReply(RecordWriter* reply) {
  reply->AddField("error_no", 'I', 255, 4);
  reply->AddField("error_info", 'S', 255, 4);
  reply->AddInteger(0);
  reply->AddString("执行正常");
}

int32_t PackInvalidSid(RecordWriter* reply) {
  return PackErrorReply(reply, "非法的SID编号", nullptr, -1);
}

}  // namespace

int32_t mf_KillSession(CallContext* context, RecordReader* request, RecordWriter* reply) {
  const int sid = request->GetInteger("sid");
  const int serial = request->GetInteger("serial#");
  // Checked before serial, so a request with both numbers bad is answered for the sid alone.
  if (sid <= 0) return PackInvalidSid(reply);
  if (serial <= 0) return PackErrorReply(reply, "非法的SERIAL#编号", nullptr, -1);

  char statement[kStatementSize] = {0};
  std::snprintf(statement, sizeof statement, "alter system kill session '%d,%d' immediate", sid,
                serial);
  const int32_t result = ExecuteStatement(context, request, reply, statement);
  // For a nonzero result ExecuteStatement has already packed an error reply, and nothing may be
  // added to it.
  if (result == 0) PackSuccessReply(reply);
  return result;
}

int32_t mf_KillLockedObject(CallContext* context, RecordReader* request, RecordWriter* reply) {
  const int sid = request->GetInteger("session_id");
  const char* data_source = ResolveDataSource(request->GetString("data_source"));
  request->GetInteger("version");  // read for the request's sake; no variant here
  if (sid <= 0) return PackInvalidSid(reply);

  char statement[kStatementSize] = {0};
  std::snprintf(statement, sizeof statement,
                "select SID, SERIAL#, USERNAME from  v$session where SID = %d", sid);

  // Declared before lookup so that it is destroyed after it: the result set goes back first, then
  // its connection.
  const ConnectionHandle connection(context->GetConnection(data_source));
  if (!connection) return PackConnectionUnavailable(reply, data_source);

  // Stays open while the kill runs on the same connection.
  const ResultSetHandle lookup(connection->OpenQuery(statement));
  if (!lookup) return PackStatementFailed(reply, connection.get());
  // A session that is gone gives the host's "no value"; the kill then fails
  // in the database and says so.
  const int serial = lookup->GetInteger("serial#");

  std::memset(statement, 0, sizeof statement);
  std::snprintf(statement, sizeof statement, "alter system kill session '%d,%d'", sid, serial);
  const int32_t result = connection->Execute(statement);
  if (result != 0) {
    PackStatementFailed(reply, connection.get());
  } else {
    PackSuccessReply(reply);
  }
  return result;
}

}  // namespace dovin
