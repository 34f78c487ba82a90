#ifndef AGENTHOST_CALLS_SUB_SERVICE_H_
#define AGENTHOST_CALLS_SUB_SERVICE_H_

#include <map>
#include <mutex>
#include <vector>

#include "agenthost/calls/configuration.h"
#include "agenthost/calls/data_sources.h"
#include "agenthost/messages/host_message.h"
#include "agenthost/records/record_set.h"

namespace agenthost {

// A message as the sub-service received it.
struct ReceivedMessage {
  std::map<int, std::vector<Value>> tags;  // an index never set holds NoText
  int timeout_ms;
};

// The service behind SyncCall: function 508099 runs the "sql" of the
// request packed in tag 8 on its data source and answers with return code 0
// (or the configured one) and the packed result in tag 8, or -1 and the
// error text in tag 20. The configured mode can make it fail in each of the
// ways a caller must handle; a time-out is reported at once, not waited for.
// Safe to use from any thread.
class SubService {
 public:
  static constexpr int kFunction = 508099;
  // SyncCall's result when the message is not sent.
  static constexpr int kNotSent = -1;
  static constexpr int kTimedOut = -2;

  SubService(SubServiceSettings settings, const DataSources* data_sources)
      : settings_(std::move(settings)), data_sources_(data_sources) {}

  // Serves one call of message: returns SyncCall's result and fills
  // *answer, setting *answered, when an answer comes back.
  int Serve(const HostMessage& message, int timeout_ms, HostMessage* answer, bool* answered);

  std::vector<ReceivedMessage> received() const;

 private:
  // Runs the request of tag 8; fills the answer's tags 7, 8 and 20.
  void RunRequest(const HostMessage& message, HostMessage* answer) const;

  const SubServiceSettings settings_;
  const DataSources* data_sources_;
  mutable std::mutex mutex_;
  std::vector<ReceivedMessage> received_;
};

}  // namespace agenthost

#endif  // AGENTHOST_CALLS_SUB_SERVICE_H_
