#ifndef AGENTHOST_CALLS_HOST_CALL_CONTEXT_H_
#define AGENTHOST_CALLS_HOST_CALL_CONTEXT_H_

#include <memory>
#include <vector>

#include "agenthost/boundary/object_ledger.h"
#include "agenthost/calls/counted_connection.h"
#include "agenthost/calls/data_sources.h"
#include "agenthost/calls/sub_service.h"
#include "agenthost/messages/host_message.h"
#include "agenthost/records/record_pack_service.h"
#include "host/call_context.h"
#include "host/message.h"

namespace agenthost {

// What the host offers every call.
struct HostServices {
  const DataSources* data_sources = nullptr;
  SubService* sub_service = nullptr;  // nullptr: every SyncCall fails unsent
  bool business_log = true;
};

// The call context of one agent-function call. Everything it hands out is
// booked in the ledger and kept until the context ends, which gives back to
// the labs whatever the plug-in left.
class HostCallContext : public dovin::CallContext, public dovin::MessageFactory {
 public:
  HostCallContext(const HostServices& services, HostMessage* incoming, ObjectLedger* ledger);
  virtual ~HostCallContext() = default;

  int QueryService(const char* name, void** service) override;
  dovin::Message* RequestMessage() override { return incoming_; }
  ::dovin::MessageFactory* MessageFactory() override { return this; }
  ::dovin::PackService* PackService() override { return &pack_; }
  dovin::DbConnection* GetConnection(const char* data_source) override;
  // Takes message over, whatever the outcome; *answer is nullptr unless an
  // answer came back.
  int SyncCall(dovin::Message* message, dovin::Message** answer, int timeout_ms) override;
  dovin::Message* CreateMessage() override;

 private:
  HostMessage* Created(dovin::Message* message) const;

  const HostServices services_;
  HostMessage* incoming_;
  ObjectLedger* ledger_;
  RecordPackService pack_;
  std::vector<std::unique_ptr<CountedConnection>> connections_;
  std::vector<std::unique_ptr<HostMessage>> created_;
  std::vector<std::unique_ptr<HostMessage>> answers_;
};

}  // namespace agenthost

#endif  // AGENTHOST_CALLS_HOST_CALL_CONTEXT_H_
