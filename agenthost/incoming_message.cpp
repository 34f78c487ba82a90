/*
 * Builds a message around a handout by putting one value at index 0 of nine numbered places. The
 * function id, packet and serial come from the caller; the other six values are constants.
 */
#include "agenthost/incoming_message.h"

namespace agenthost {

std::unique_ptr<HostMessage> BuildIncomingMessage(int function_id, const std::string& packet,
                                                  int serial, Handout handout) {
  // The handout is moved into the message, so handout must not be read after this line.
  auto message = std::make_unique<HostMessage>(std::move(handout));
  message->At(3).Put(0, Value::Integer(0));
  message->At(4).Put(0, Value::Integer(kIncomingSubsystem));
  message->At(5).Put(0, Value::Integer(function_id));
  message->At(6).Put(0, Value::Integer(kIncomingTag6));
  message->At(8).Put(0, Value::Raw(packet));
  message->At(15).Put(0, Value::Integer(kIncomingTimeoutMs));
  message->At(44).Put(0, Value::Integer(serial));
  message->At(46).Put(0, Value::Integer(kIncomingNode));
  message->At(52).Put(0, Value::Text(kIncomingTrace));
  return message;
}

}  // namespace agenthost
