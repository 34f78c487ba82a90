#ifndef AGENTHOST_CALLS_CALL_RUNNER_H_
#define AGENTHOST_CALLS_CALL_RUNNER_H_

#include <string>
#include <vector>

#include "agenthost/boundary/object_ledger.h"
#include "agenthost/calls/host_call_context.h"
#include "agenthost/calls/plugin_library.h"
#include "agenthost/messages/business_log_service.h"
#include "agenthost/records/parameter_reads.h"
#include "agenthost/records/record_set.h"

namespace agenthost {

// What one call of an agent function gave.
struct CallOutcome {
  int32_t result = 0;
  RecordSet reply;
  // How the plug-in dealt with every object it obtained or borrowed.
  ObjectLedger ledger;
  std::vector<BusinessLogRecord> business_log;
  // What the plug-in read of the request.
  ParameterReads parameter_reads;
};

// Calls function as a host serves a request: the request packed and read
// back, a fresh reply writer, an incoming message with the host's tags and a
// call context over services.
CallOutcome RunCall(const PluginLibrary& plugin, const AgentFunctionEntry& function,
                    const HostServices& services, const RecordSet& request);

}  // namespace agenthost

#endif  // AGENTHOST_CALLS_CALL_RUNNER_H_
