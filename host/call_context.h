#ifndef DOVIN_HOST_CALL_CONTEXT_H_
#define DOVIN_HOST_CALL_CONTEXT_H_

namespace dovin {

class DbConnection;
class Message;
class MessageFactory;
class PackService;

// The host's services for one agent-function call, valid for that call.
class CallContext {
 public:
  // Puts the named service into *service, or leaves it as it was.
  virtual int QueryService(const char* name, void** service) = 0;
  // The message that carried the current request; never nullptr.
  virtual Message* RequestMessage() = 0;
  // The factory for messages to send, or nullptr.
  virtual ::dovin::MessageFactory* MessageFactory() = 0;
  // Never nullptr.
  virtual ::dovin::PackService* PackService() = 0;
  // A connection to the named data source, or nullptr.
  virtual DbConnection* GetConnection(const char* data_source) = 0;
  // Sends message and waits: 0 when the call came back (*answer then holds
  // the answer, if any), -2 on time-out, any other value when not sent.
  virtual int SyncCall(Message* message, Message** answer, int timeout_ms) = 0;

 protected:
  ~CallContext() = default;
};

}  // namespace dovin

#endif  // DOVIN_HOST_CALL_CONTEXT_H_
