#ifndef AGENTHOST_MESSAGES_HOST_MESSAGE_H_
#define AGENTHOST_MESSAGES_HOST_MESSAGE_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agenthost/boundary/object_ledger.h"
#include "agenthost/records/record_set.h"
#include "host/message.h"

namespace agenthost {

// The values of one tag by index. An integer reads as its decimal text and
// a text that is a whole integer as that integer; a missing value reads as
// nullptr, 0 or no bytes. What is read stays valid until the item is set.
class HostMessageItem : public dovin::MessageItem {
 public:
  // Indexes at or beyond this are ignored rather than grown into.
  static constexpr int kMaxIndex = 64;

  virtual ~HostMessageItem() = default;

  const char* GetString(int index) override;
  int GetInteger(int index) override;
  const void* GetRaw(int* length, int index) override;
  void SetInteger(int value, int index) override;
  // Both set index 0.
  void SetRaw(const void* data, int length) override;
  void SetString(const char* text) override;

  // Host side: puts a value at any index below kMaxIndex.
  void Put(int index, Value value);
  // The value at index, or nullptr when none was set there.
  const Value* At(int index) const;
  size_t size() const { return values_.size(); }
  bool holds_value() const;

 private:
  std::vector<Value> values_;  // kNoText marks an index never set
  std::vector<std::string> integer_texts_;
};

// A message of numbered tags. Item creates the item of a tag it does not
// hold; HasItem counts only tags that hold a value.
class HostMessage : public dovin::Message {
 public:
  explicit HostMessage(Handout handout = Handout()) : handout_(std::move(handout)) {}
  virtual ~HostMessage() = default;

  void Release() override;
  dovin::MessageItem* Item(int tag) override;
  int HasItem(int tag) override;

  // Host side.
  HostMessageItem& At(int tag) { return *static_cast<HostMessageItem*>(Item(tag)); }
  const HostMessageItem* Find(int tag) const;
  // The tags that hold a value, ascending.
  std::vector<int> Tags() const;
  Handout& handout() { return handout_; }

 private:
  std::map<int, std::unique_ptr<HostMessageItem>> items_;
  Handout handout_;
};

}  // namespace agenthost

#endif  // AGENTHOST_MESSAGES_HOST_MESSAGE_H_
