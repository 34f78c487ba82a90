/*
 * Builds the message in which a request arrives, from the function, packet and serial of this call
 * and the fixed kIncoming values. Each tag gets one value at index 0, and the caller owns the
 * result.
 */
#include "agenthost/messages/incoming_message.h"

#include "host/message_tags.h"

namespace agenthost {

std::unique_ptr<HostMessage> BuildIncomingMessage(int function_id, const std::string& packet,
                                                  int serial, Handout handout) {
  // The handout moves into the message, so the message's Release is what settles it.
  auto message = std::make_unique<HostMessage>(std::move(handout));
  // An integer 0 is a value, so HasItem answers 1 for this tag; leaving the Put out would make the
  // tag absent instead.
  message->At(dovin::message_tag::kCleared).Put(0, Value::Integer(0));
  message->At(dovin::message_tag::kSubsystem).Put(0, Value::Integer(kIncomingSubsystem));
  message->At(dovin::message_tag::kFunction).Put(0, Value::Integer(function_id));
  message->At(dovin::message_tag::kCallerValue).Put(0, Value::Integer(kIncomingCallerValue));
  // Stored as raw bytes, so a packet with zero bytes keeps its full length, which a C string would
  // lose.
  message->At(dovin::message_tag::kBody).Put(0, Value::Raw(packet));
  message->At(dovin::message_tag::kTimeoutFloor).Put(0, Value::Integer(kIncomingTimeoutMs));
  message->At(dovin::message_tag::kPassedOn).Put(0, Value::Integer(serial));
  message->At(dovin::message_tag::kNode).Put(0, Value::Integer(kIncomingNode));
  message->At(dovin::message_tag::kTrace).Put(0, Value::Text(kIncomingTrace));
  return message;
}

}  // namespace agenthost
