/*
 * Stands in for the service that a message is sent to. Serve first records a copy of the message
 * and checks that it asks for kFunction, then lets the configured mode decide between no answer, a
 * made-up failure and a real run of the request's SQL through RunRequest. Its return value tells
 * how the sending went, while the answer's return code tells how the request went. The record of
 * messages is the state that changes between calls, and the mutex guards it.
 */
#include "agenthost/calls/sub_service.h"

#include "agenthost/boundary/errno_guard.h"
#include "agenthost/records/copy_records.h"
#include "agenthost/records/packed_reader.h"
#include "agenthost/records/packed_writer.h"
#include "agenthost/records/record_codec.h"
#include "host/message_tags.h"

namespace agenthost {
namespace {

namespace message_tag = dovin::message_tag;

// Copies the values out, so the record outlives the message. A null index becomes NoText instead
// of being skipped, which keeps later values at their own index.
ReceivedMessage Snapshot(const HostMessage& message, int timeout_ms) {
  ReceivedMessage received{{}, timeout_ms};
  for (int tag : message.Tags()) {
    const HostMessageItem* item = message.Find(tag);
    std::vector<Value>& values = received.tags[tag];
    for (size_t i = 0; i < item->size(); ++i) {
      const Value* value = item->At(static_cast<int>(i));
      values.push_back(value ? *value : Value::NoText());
    }
  }
  return received;
}

void Refuse(HostMessage* answer, const std::string& text) {
  answer->At(message_tag::kReturnCode).SetInteger(-1, 0);
  answer->At(message_tag::kErrorText).SetString(text.c_str());
}

}  // namespace

int SubService::Serve(const HostMessage& message, int timeout_ms, HostMessage* answer,
                      bool* answered) {
  ErrnoGuard guard;
  {
    // The lock covers the recording alone, so a long query in one thread does not hold up another.
    // A message is recorded before any check, so those that fail below show up in received() too.
    std::lock_guard<std::mutex> lock(mutex_);
    received_.push_back(Snapshot(message, timeout_ms));
  }
  *answered = false;
  const HostMessageItem* function = message.Find(message_tag::kFunction);
  // The kind is tested before the integer is read. A wrong function looks to the caller like an
  // unreachable service.
  if (function == nullptr || function->At(0) == nullptr ||
      function->At(0)->kind != Value::kInteger || function->At(0)->integer != kFunction) {
    return kNotSent;
  }
  // These modes leave *answered false. kNoAnswer still returns 0, so callers must look at both.
  switch (settings_.mode) {
    case SubServiceMode::kTimeout:
      return kTimedOut;
    case SubServiceMode::kUnreachable:
      return kNotSent;
    case SubServiceMode::kNoAnswer:
      return 0;
    default:
      break;
  }

  *answered = true;
  // Who answers, as a routed reply names it: sender at index 0, plug-in at 3.
  answer->At(message_tag::kSender).Put(0, Value::Text("agenthost"));
  answer->At(message_tag::kSender).Put(3, Value::Text("agenthost-subservice"));
  switch (settings_.mode) {
    case SubServiceMode::kRoute:
      answer->At(message_tag::kReturnCode).SetInteger(1, 0);
      answer->At(message_tag::kErrorText).SetString("no route to function 508099 from node 0");
      break;
    case SubServiceMode::kError:
      Refuse(answer, "the sub-service refused the request");
      break;
    case SubServiceMode::kNoBody:
      answer->At(message_tag::kReturnCode).SetInteger(settings_.return_code, 0);
      break;
    case SubServiceMode::kBadBody:
      answer->At(message_tag::kReturnCode).SetInteger(settings_.return_code, 0);
      // 16 is the length of the text without its terminator.
      answer->At(message_tag::kBody).SetRaw("not a record set", 16);
      break;
    default:
      RunRequest(message, answer);
      break;
  }
  return 0;
}

// Failures here end in Refuse, so Serve still returns 0 and the caller finds -1 in the answer.
void SubService::RunRequest(const HostMessage& message, HostMessage* answer) const {
  const HostMessageItem* packet = message.Find(message_tag::kBody);
  const Value* bytes = packet ? packet->At(0) : nullptr;
  std::unique_ptr<PackedReader> request = bytes ? PackedReader::Open(bytes->bytes) : nullptr;
  if (request == nullptr) return Refuse(answer, "the request packet cannot be unpacked");
  const char* sql = request->GetString("sql");
  if (sql == nullptr || sql[0] == '\0') return Refuse(answer, "the request gives no sql");

  LabDatabase* lab = data_sources_->Find(settings_.data_source.c_str());
  dovin::DbConnection* connection = lab ? lab->Connect() : nullptr;
  if (connection == nullptr) {
    return Refuse(answer, "no connection to data source " + settings_.data_source);
  }
  dovin::RecordReader* result = connection->OpenQuery(sql);
  if (result == nullptr) {
    const char* text = connection->LastErrorText();
    // The error text is taken before the connection is released.
    Refuse(answer, text ? text : "");
    connection->Release();
    return;
  }
  PackedWriter body;
  CopyRecords(result, &body);
  // The rows are in body by now. The reader goes before the connection that it came from.
  result->Destroy();
  connection->Release();
  const std::string packed = PackRecordSet(body.records());
  answer->At(message_tag::kReturnCode).SetInteger(settings_.return_code, 0);
  answer->At(message_tag::kBody).SetRaw(packed.data(), static_cast<int>(packed.size()));
}

std::vector<ReceivedMessage> SubService::received() const {
  // Returns a copy made under the lock, since Serve may append while the caller reads.
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

}  // namespace agenthost
