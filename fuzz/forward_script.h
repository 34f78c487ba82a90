#ifndef DOVIN_FUZZ_FORWARD_SCRIPT_H_
#define DOVIN_FUZZ_FORWARD_SCRIPT_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "agenthost/records/record_set.h"
#include "fuzz/fuzz_input.h"

namespace dovin::fuzz {

// One forwarded call: the request, the incoming message, what the host's
// messaging does and what the sub-service answers.
struct ForwardScript {
  enum Factory : uint8_t { kGivesMessage = 0, kNoFactory = 1, kNoMessage = 2 };
  // kResult: SyncCall gives sync_result and, when that is not 0, leaves a
  // stray message in the place for the answer.
  enum Sync : uint8_t { kAnswer = 0, kNoAnswer = 1, kResult = 2 };
  enum Body : uint8_t { kNoBody = 0, kBytes = 1, kRecords = 2 };

  // Request parameters "timeout" and "error_pathinfo", and the raw packet.
  std::optional<int32_t> timeout;
  std::optional<std::string> error_pathinfo;
  std::string packet;
  // Tags 4, 6, 15, 44 and 46 of the incoming message, and whether it has 52.
  std::map<int, int32_t> incoming;
  bool incoming_trace = false;

  Factory factory = kGivesMessage;
  Sync sync = kAnswer;
  int32_t sync_result = 0;

  // The answer: tag 7, tag 20 index 0, tag 10 indexes 0 and 3, tag 8.
  std::optional<int32_t> return_code;
  std::optional<std::string> route;
  std::optional<std::string> sender;
  std::optional<std::string> plugin_id;
  Body body = kNoBody;
  std::string body_bytes;
  agenthost::RecordSet body_records;

  // The bytes of tag 8, when the answer has it.
  std::string BodyBytes() const;
};

// The integer tags of the incoming message that the call may pass on.
inline constexpr int kIncomingTags[] = {4, 6, 15, 44, 46};

ForwardScript ReadForwardScript(FuzzInput* in);

// The input that ReadForwardScript reads back as script.
void WriteForwardScript(const ForwardScript& script, FuzzOutput* out);

}  // namespace dovin::fuzz

#endif  // DOVIN_FUZZ_FORWARD_SCRIPT_H_
