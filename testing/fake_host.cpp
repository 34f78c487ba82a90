/*
 * Plays the host for one agent-function call: it hands out connections, messages, writers and
 * readers, and records what was asked for. The fake keeps ownership of each object it creates, so
 * the raw pointers it returns stay valid until it is destroyed. Connections, answers, temporary
 * writers and body readers share one ledger, through which a test can check that they were given
 * back. Public switches and limits, set before the call, make single requests fail.
 */
#include "testing/fake_host.h"

#include "testing/table_bytes.h"

namespace dovin::testing {

// Null texts are kept as empty strings, because building a std::string from a null pointer is
// undefined.
int RecordingBusinessLog::Write(Message* request, const char* path, int error_no,
                                const char* error_info, int system_error_no,
                                const char* system_error_info) {
  records.push_back({request, path ? path : "", error_no, error_info ? error_info : "",
                     system_error_no, system_error_info ? system_error_info : ""});
  return 0;
}

// The kind is recorded before the refusal, so a test sees failed requests too. A writer takes the
// trace target current at its creation; setting reads later does not reach it.
RecordWriter* MemoryPackService::CreateWriter(int kind) {
  writer_kinds.push_back(kind);
  if (!gives_writer) return nullptr;
  writers.push_back(std::make_unique<MemoryWriter>(ledger_, "temporary writer"));
  writers.back()->TraceReadsTo(reads);
  return writers.back().get();
}

// Only the first packed table is read. The emptiness test must come before front(), which is
// undefined on an empty vector.
RecordReader* MemoryPackService::OpenReader(const void* data, int length) {
  std::vector<Table> tables;
  if (!gives_reader || !UnpackTables(data, length, &tables) || tables.empty()) return nullptr;
  readers.push_back(std::make_unique<TableReader>(tables.front(), ledger_, "body reader"));
  return readers.back().get();
}

FakeCallContext::FakeCallContext() {
  // Without a script from the test, a SyncCall fails with -1 and leaves *answer untouched.
  sync_call = [](Message*, Message**, int) { return -1; };
}

// The result depends only on whether a log is set, so another name also gives 0 but leaves
// *service unwritten. The cast to BusinessLog comes before the conversion to void*, so that
// casting back to that base yields the right address.
int FakeCallContext::QueryService(const char* name, void** service) {
  queried_services.push_back(name ? name : "(null)");
  if (business_log != nullptr && name != nullptr &&
      std::string(name) == kBusinessLogServiceName) {
    *service = static_cast<BusinessLog*>(business_log);
  }
  return business_log != nullptr ? 0 : -1;
}

DbConnection* FakeCallContext::GetConnection(const char* data_source) {
  const std::string name = data_source ? data_source : "(null)";
  requested_data_sources.push_back(name);
  if (data_source == nullptr || data_sources.count(name) == 0) return nullptr;
  // connections_ never shrinks, so the limit counts connections ever given: with a limit of 1 the
  // second request gets null even if the first connection was given back.
  if (connection_limit >= 0 && connections_.size() >= static_cast<size_t>(connection_limit)) {
    return nullptr;
  }
  connections_.push_back(std::make_unique<ScriptedConnection>(&database, &ledger));
  return connections_.back().get();
}

int FakeCallContext::SyncCall(Message* message, Message** answer, int timeout_ms) {
  sent.push_back({message, timeout_ms});
  return sync_call(message, answer, timeout_ms);
}

Message* FakeCallContext::CreateMessage() {
  if (!gives_message) return nullptr;
  created.push_back(std::make_unique<ScriptedMessage>());
  if (reads_) created.back()->TraceReadsTo(reads_, "created");
  return created.back().get();
}

// Call this before the function under test runs: messages and writers created earlier are not
// traced.
void FakeCallContext::TraceReadsTo(std::vector<std::string>* reads) {
  reads_ = reads;
  pack.reads = reads;
  incoming.TraceReadsTo(reads, "incoming");
}

// Answers are booked in the ledger, unlike the messages of CreateMessage; a sync_call script can
// put the returned pointer in *answer.
ScriptedMessage* FakeCallContext::NewAnswer() {
  answers_.push_back(std::make_unique<ScriptedMessage>(&ledger, "answer"));
  return answers_.back().get();
}

}  // namespace dovin::testing
