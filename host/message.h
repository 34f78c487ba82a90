#ifndef DOVIN_HOST_MESSAGE_H_
#define DOVIN_HOST_MESSAGE_H_

namespace dovin {

// The values of one tag of a message, by index.
class MessageItem {
 public:
  // The text at index, possibly nullptr.
  virtual const char* GetString(int index) = 0;
  virtual int GetInteger(int index) = 0;
  // The raw bytes at index, their count stored in *length; nullptr when none.
  virtual const void* GetRaw(int* length, int index) = 0;
  virtual void SetInteger(int value, int index) = 0;
  virtual void SetRaw(const void* data, int length) = 0;
  virtual void SetString(const char* text) = 0;

 protected:
  ~MessageItem() = default;
};

// A host message made of numbered tags.
class Message {
 public:
  // Gives the message back to the host.
  virtual void Release() = 0;
  // The item of tag; never nullptr, created on first use in a new message.
  virtual MessageItem* Item(int tag) = 0;
  // Greater than 0 when the message holds tag.
  virtual int HasItem(int tag) = 0;

 protected:
  ~Message() = default;
};

// Creates the messages that the library sends.
class MessageFactory {
 public:
  // A new, empty message, or nullptr.
  virtual Message* CreateMessage() = 0;

 protected:
  ~MessageFactory() = default;
};

}  // namespace dovin

#endif  // DOVIN_HOST_MESSAGE_H_
