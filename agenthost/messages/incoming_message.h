#ifndef AGENTHOST_MESSAGES_INCOMING_MESSAGE_H_
#define AGENTHOST_MESSAGES_INCOMING_MESSAGE_H_

#include <memory>
#include <string>

#include "agenthost/messages/host_message.h"

namespace agenthost {

// The tags with which a request reaches this host's node, as a real host
// fills them and the plug-in copies them into the messages it sends.
inline constexpr int kIncomingSubsystem = 2;           // tag 4
inline constexpr int kIncomingCallerValue = 100;       // tag 6
inline constexpr int kIncomingTimeoutMs = 30000;       // tag 15: the caller waits this long
inline constexpr int kIncomingNode = 1;                // tag 46
inline constexpr char kIncomingTrace[] = "agenthost";  // tag 52

// The message that carries a call of function_id: tag 3 0 (a request),
// 4, 5 the function, 6, 8 the packed request, 15, 44 the request's serial
// number, 46 and 52.
std::unique_ptr<HostMessage> BuildIncomingMessage(int function_id, const std::string& packet,
                                                  int serial, Handout handout);

}  // namespace agenthost

#endif  // AGENTHOST_MESSAGES_INCOMING_MESSAGE_H_
