/*
 * Serves the plug-in's requests during one call, lending raw pointers to objects the context
 * itself owns. A message from CreateMessage goes into SyncCall, which hands it to the sub-service
 * and lends out the answer, if there is one. Connections, messages and answers are booked in the
 * ledger as they are lent, and stay in the context's vectors until it ends. The overrides run
 * inside an ErrnoGuard and Guarded, with a failure value to fall back on.
 */
#include "agenthost/calls/host_call_context.h"

#include <cstring>
#include <iostream>

#include "agenthost/boundary/errno_guard.h"
#include "agenthost/boundary/host_guard.h"
#include "agenthost/messages/business_log_service.h"
#include "host/business_log.h"

namespace agenthost {

HostCallContext::HostCallContext(const HostServices& services, HostMessage* incoming,
                                 ObjectLedger* ledger)
    : services_(services), incoming_(incoming), ledger_(ledger), pack_(ledger) {}

int HostCallContext::QueryService(const char* name, void** service) {
  ErrnoGuard guard;
  return Guarded(guard, -1, [&]() -> int {
    if (!services_.business_log || name == nullptr || service == nullptr ||
        std::strcmp(name, dovin::kBusinessLogServiceName) != 0) {
      return -1;
    }
    // Converted to the interface before it becomes a void*, as the receiver can only cast it back
    // to that type.
    dovin::BusinessLog* log = &BusinessLogService::Instance();
    *service = log;
    return 0;
  });
}

dovin::DbConnection* HostCallContext::GetConnection(const char* data_source) {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<dovin::DbConnection*>(nullptr), [&]() -> dovin::DbConnection* {
    LabDatabase* lab = services_.data_sources ? services_.data_sources->Find(data_source) : nullptr;
    std::string why;
    dovin::DbConnection* inner = lab ? lab->Connect(&why) : nullptr;
    // A reason in why means that a lab was found, so data_source is not null when it is printed.
    if (inner == nullptr) {
      // A lab that went away is said, not made anew; the plug-in replies.
      if (!why.empty()) std::cerr << "agenthost: data source " << data_source << ": " << why << '\n';
      guard.SystemFailed(errno);
      return nullptr;
    }
    // The vector holds pointers, so the connection stays at its address when the vector grows.
    connections_.push_back(std::make_unique<CountedConnection>(
        inner, Handout::Booked(ledger_, "connection", GiveBack::kRelease), ledger_));
    return connections_.back().get();
  });
}

dovin::Message* HostCallContext::CreateMessage() {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<dovin::Message*>(nullptr), [&]() -> dovin::Message* {
    created_.push_back(
        std::make_unique<HostMessage>(Handout::Booked(ledger_, "message", GiveBack::kSyncCall)));
    return created_.back().get();
  });
}

HostMessage* HostCallContext::Created(dovin::Message* message) const {
  for (const auto& created : created_) {
    // Compares addresses without touching message, so a pointer from elsewhere is turned down
    // unread.
    if (created.get() == message) return created.get();
  }
  return nullptr;
}

int HostCallContext::SyncCall(dovin::Message* message, dovin::Message** answer, int timeout_ms) {
  ErrnoGuard guard;
  return Guarded(guard, SubService::kNotSent, [&]() -> int {
    if (answer != nullptr) *answer = nullptr;
    HostMessage* sent = Created(message);
    if (sent == nullptr) {
      ledger_->Fault("SyncCall of a message that CreateMessage did not give");
      return SubService::kNotSent;
    }
    // GiveBack stands first so that the message counts as handed over even when there is no answer
    // pointer or sub-service. It is false for a message already given back, which is then not sent
    // again.
    if (!sent->handout().GiveBack(GiveBack::kSyncCall) || answer == nullptr ||
        services_.sub_service == nullptr) {
      return SubService::kNotSent;
    }
    auto reply = std::make_unique<HostMessage>();
    bool answered = false;
    const int result = services_.sub_service->Serve(*sent, timeout_ms, reply.get(), &answered);
    if (result == 0 && answered) {
      // Booked only now: without an answer the reply is dropped and the ledger never hears of it.
      reply->handout() = Handout::Booked(ledger_, "answer", GiveBack::kRelease);
      *answer = reply.get();
      // Moving the owner leaves the object in place, so *answer stays valid.
      answers_.push_back(std::move(reply));
    }
    return result;
  });
}

}  // namespace agenthost
