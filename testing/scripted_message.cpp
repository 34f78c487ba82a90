/*
 * Holds a message's values in memory, by tag and index, and logs writes in the message they belong
 * to. Items keep a pointer back to their message for that, so the message must outlive them. Reads
 * through Item and HasItem are traced only after TraceReadsTo; At reaches the same items without a
 * trace.
 */
#include "testing/scripted_message.h"

namespace dovin::testing {

const char* ScriptedItem::GetString(int index) {
  auto it = texts.find(index);
  return it == texts.end() ? nullptr : it->second.c_str();
}

int ScriptedItem::GetInteger(int index) {
  auto it = integers.find(index);
  return it == integers.end() ? 0 : it->second;
}

const void* ScriptedItem::GetRaw(int* length, int index) {
  // Raw bytes exist at index 0 only.
  if (index != 0 || !raw) {
    *length = 0;
    return nullptr;
  }
  *length = static_cast<int>(raw->size());
  return raw->data();
}

void ScriptedItem::SetInteger(int value, int index) {
  integers[index] = value;
  message_->log_.push_back(std::to_string(tag_) + ":SetInteger(" + std::to_string(value) + "," +
                           std::to_string(index) + ")");
}

void ScriptedItem::SetRaw(const void* data, int length) {
  // A negative length stores an empty value that counts as set, while the log keeps the length as
  // it was passed.
  raw.emplace(static_cast<const char*>(data), length > 0 ? length : 0);
  message_->log_.push_back(std::to_string(tag_) + ":SetRaw(" + std::to_string(length) + ")");
}

void ScriptedItem::SetString(const char* text) {
  // Null is stored as an empty text, so GetString(0) then gives "" and not nullptr; the log shows
  // "null" for both a null pointer and that word.
  texts[0] = text ? text : "";
  message_->log_.push_back(std::to_string(tag_) + ":SetString(" + (text ? text : "null") + ")");
}

ScriptedMessage::ScriptedMessage(Ledger* ledger, const std::string& what) : ledger_(ledger) {
  if (ledger_) handle_ = ledger_->Obtained(what);
}

void ScriptedMessage::Release() {
  ++released_;
  if (ledger_) ledger_->GaveBack(handle_, "Release");
}

ScriptedItem& ScriptedMessage::At(int tag) {
  auto& item = items_[tag];
  if (!item) item = std::make_unique<ScriptedItem>(this, tag);
  return *item;
}

void ScriptedMessage::TraceReadsTo(std::vector<std::string>* reads, std::string label) {
  reads_ = reads;
  label_ = std::move(label);
}

MessageItem* ScriptedMessage::Item(int tag) {
  if (reads_) reads_->push_back(label_ + ":Item(" + std::to_string(tag) + ")");
  return &At(tag);
}

int ScriptedMessage::HasItem(int tag) {
  if (reads_) reads_->push_back(label_ + ":HasItem(" + std::to_string(tag) + ")");
  // Looks up with find and not At, so that asking creates no item. An item that Item created but
  // nobody filled gives 0.
  auto it = items_.find(tag);
  if (it == items_.end()) return 0;
  const ScriptedItem& item = *it->second;
  return (!item.integers.empty() || !item.texts.empty() || item.raw) ? 1 : 0;
}

std::vector<int> ScriptedMessage::Tags() const {
  std::vector<int> tags;
  for (const auto& [tag, item] : items_) {
    if (!item->integers.empty() || !item->texts.empty() || item->raw) tags.push_back(tag);
  }
  return tags;
}

}  // namespace dovin::testing
