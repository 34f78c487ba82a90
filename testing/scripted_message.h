#ifndef DOVIN_TESTING_SCRIPTED_MESSAGE_H_
#define DOVIN_TESTING_SCRIPTED_MESSAGE_H_

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/message.h"
#include "testing/ledger.h"

namespace dovin::testing {

class ScriptedMessage;

// The values of one tag. A value never set reads as 0, nullptr or no bytes.
class ScriptedItem : public MessageItem {
 public:
  ScriptedItem(ScriptedMessage* message, int tag) : message_(message), tag_(tag) {}
  virtual ~ScriptedItem() = default;

  const char* GetString(int index) override;
  int GetInteger(int index) override;
  const void* GetRaw(int* length, int index) override;
  void SetInteger(int value, int index) override;
  void SetRaw(const void* data, int length) override;
  void SetString(const char* text) override;

  std::map<int, int> integers;
  std::map<int, std::string> texts;
  std::optional<std::string> raw;

 private:
  ScriptedMessage* message_;
  int tag_;
};

// A message of tags. Every Set is logged in order as "tag:SetInteger(v,i)",
// "tag:SetString(text)" or "tag:SetRaw(length)". Item creates a tag on first
// use, as the host's does; HasItem tells only of tags that hold a value.
class ScriptedMessage : public Message {
 public:
  // With a ledger, the message counts as obtained by the library.
  explicit ScriptedMessage(Ledger* ledger = nullptr, const std::string& what = "message");
  virtual ~ScriptedMessage() = default;

  void Release() override;
  MessageItem* Item(int tag) override;
  int HasItem(int tag) override;

  // From now on every Item and HasItem is appended to reads, as
  // "label:Item(46)" or "label:HasItem(46)".
  void TraceReadsTo(std::vector<std::string>* reads, std::string label);

  ScriptedItem& At(int tag);
  // Tags that hold a value, ascending.
  std::vector<int> Tags() const;
  const std::vector<std::string>& log() const { return log_; }
  int released() const { return released_; }

 private:
  friend class ScriptedItem;
  std::map<int, std::unique_ptr<ScriptedItem>> items_;
  std::vector<std::string> log_;
  Ledger* ledger_;
  int handle_ = -1;
  int released_ = 0;
  std::vector<std::string>* reads_ = nullptr;
  std::string label_;
};

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_SCRIPTED_MESSAGE_H_
