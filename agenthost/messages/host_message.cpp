/*
 * Stores a message as items by tag, each item holding values by index, and converts between kinds
 * when a value is read. Setters go through Put, the one place where an item's two vectors grow,
 * and readers go through At, which hides bad indexes and gaps behind nullptr. The two vectors keep
 * equal length, so an index that At accepts is valid in both.
 */
#include "agenthost/messages/host_message.h"

#include "agenthost/boundary/errno_guard.h"
#include "agenthost/boundary/host_guard.h"
#include "agenthost/text/integer_text.h"

namespace agenthost {

const Value* HostMessageItem::At(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= values_.size()) return nullptr;
  const Value& value = values_[index];
  return value.kind == Value::kNoText ? nullptr : &value;
}

bool HostMessageItem::holds_value() const {
  for (const Value& value : values_) {
    if (value.kind != Value::kNoText) return true;
  }
  return false;
}

// Putting a NoText value clears the index again. The item never shrinks, so size() may count
// indexes without a value.
void HostMessageItem::Put(int index, Value value) {
  if (index < 0 || index >= kMaxIndex) return;
  // Putting at index 3 of an empty item makes four entries, and At answers nullptr for 0 to 2.
  // Growth may move the strings, which ends the life of pointers read earlier.
  if (static_cast<size_t>(index) >= values_.size()) {
    values_.resize(index + 1);
    integer_texts_.resize(index + 1);
  }
  // The decimal text is made here so that GetString can return a pointer that outlives its call. A
  // text left by an earlier integer does no harm, since GetString looks at the kind first.
  if (value.kind == Value::kInteger) integer_texts_[index] = std::to_string(value.integer);
  values_[index] = std::move(value);
}

const char* HostMessageItem::GetString(int index) {
  const Value* value = At(index);
  if (value == nullptr) return nullptr;
  if (value->kind == Value::kInteger) return integer_texts_[index].c_str();
  // A raw value gives no string, as its bytes may contain zeros that would cut it short; GetRaw
  // gives it with its length.
  return value->kind == Value::kText ? value->bytes.c_str() : nullptr;
}

int HostMessageItem::GetInteger(int index) {
  const Value* value = At(index);
  int32_t number = 0;
  if (value == nullptr) return 0;
  if (value->kind == Value::kInteger) return value->integer;
  if (value->kind == Value::kText && ParseInt32(value->bytes, &number)) return number;
  // A stored 0, a missing value and a text that is no integer all read as 0; At tells them apart
  // on the host side.
  return 0;
}

const void* HostMessageItem::GetRaw(int* length, int index) {
  const Value* value = At(index);
  const bool bytes =
      value != nullptr && (value->kind == Value::kRaw || value->kind == Value::kText);
  if (length != nullptr) *length = bytes ? static_cast<int>(value->bytes.size()) : 0;
  // An empty value gives a non-null pointer with length 0, while a missing value or an integer
  // gives nullptr with length 0.
  return bytes ? value->bytes.data() : nullptr;
}

void HostMessageItem::SetInteger(int value, int index) {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    Put(index, Value::Integer(value));
  });
}

void HostMessageItem::SetRaw(const void* data, int length) {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    // A null pointer or a length of 0 or less stores an empty raw value, which still makes the tag
    // held. SetString differs: null there clears the value.
    const bool bytes = data != nullptr && length > 0;
    Put(0, Value::Raw(bytes ? std::string(static_cast<const char*>(data), length) : ""));
  });
}

void HostMessageItem::SetString(const char* text) {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    Put(0, text != nullptr ? Value::Text(text) : Value::NoText());
  });
}

void HostMessage::Release() {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    // Only the handout is told of the release; nothing is deleted here, so a message on the stack
    // can be released too.
    handout_.GiveBack(GiveBack::kRelease);
  });
}

dovin::MessageItem* HostMessage::Item(int tag) {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<dovin::MessageItem*>(nullptr), [&]() -> dovin::MessageItem* {
    // Items are held by pointer, so an item's address stays the same while other tags are added,
    // and callers may keep it.
    std::unique_ptr<HostMessageItem>& item = items_[tag];
    if (item == nullptr) item = std::make_unique<HostMessageItem>();
    return item.get();
  });
}

int HostMessage::HasItem(int tag) {
  // Looks up with Find, because Item would create the item that is being asked about.
  const HostMessageItem* item = Find(tag);
  return item != nullptr && item->holds_value() ? 1 : 0;
}

const HostMessageItem* HostMessage::Find(int tag) const {
  auto it = items_.find(tag);
  return it == items_.end() ? nullptr : it->second.get();
}

std::vector<int> HostMessage::Tags() const {
  std::vector<int> tags;
  for (const auto& [tag, item] : items_) {
    if (item->holds_value()) tags.push_back(tag);
  }
  return tags;
}

}  // namespace agenthost
