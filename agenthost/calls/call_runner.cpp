/*
 * Carries one request through an agent function and gathers what came of it. The same packed bytes
 * feed the request reader and the incoming message, and during the call the ledger and the
 * parameter reads fill up inside the outcome through pointers to it.
 */
#include "agenthost/calls/call_runner.h"

#include <atomic>

#include "agenthost/messages/incoming_message.h"
#include "agenthost/records/packed_reader.h"
#include "agenthost/records/packed_writer.h"
#include "agenthost/records/record_codec.h"

namespace agenthost {

CallOutcome RunCall(const PluginLibrary& plugin, const AgentFunctionEntry& function,
                    const HostServices& services, const RecordSet& request) {
  // Shared by all calls and atomic, so that calls on different threads get different serials; the
  // first is 1.
  static std::atomic<int> serial{0};
  CallOutcome outcome;
  ObjectLedger& ledger = outcome.ledger;
  const std::string packet = PackRecordSet(request);
  std::unique_ptr<PackedReader> reader =
      PackedReader::Open(packet, Handout::Borrowed(&ledger, "request reader"));
  reader->set_reads(&outcome.parameter_reads);
  PackedWriter reply(Handout::Borrowed(&ledger, "reply writer"));
  std::unique_ptr<HostMessage> incoming = BuildIncomingMessage(
      function.info.function_id, packet, ++serial, Handout::Borrowed(&ledger, "incoming message"));
  {
    // Ends with this block, before the reply and the log are collected.
    HostCallContext context(services, incoming.get(), &ledger);
    outcome.result = plugin.Call(function, &context, reader.get(), &reply);
  }
  outcome.reply = reply.records();
  outcome.business_log = BusinessLogService::Instance().TakeRecordsFor(incoming.get());
  return outcome;
}

}  // namespace agenthost
