// mf_CustomSqlExec against whatever the messaging and the sub-service may do:
// any result of SyncCall, any return code, texts and body, the body read by
// the host's own OpenReader. Every object obtained must come back exactly
// once, the sent message never, and the error reply's texts must keep to
// their 500 bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "agenthost/boundary/object_ledger.h"
#include "agenthost/records/packed_writer.h"
#include "agenthost/records/record_codec.h"
#include "agenthost/records/record_pack_service.h"
#include "agenthost/records/record_set.h"
#include "forward/custom_sql_exec.h"
#include "fuzz/forward_script.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "testing/fake_host.h"
#include "testing/table_reader.h"

namespace dovin::fuzz {
namespace {

// Counted in bytes, not characters. The reply's texts and the three logged texts are all held to
// it.
constexpr size_t kTextLimit = 500;

// The test doubles' call context with the host's own pack service.
class ForwardContext : public testing::FakeCallContext {
 public:
  ::dovin::PackService* PackService() override { return &host_pack; }

  // Declared ahead of host_pack, which takes its address. It is separate from the context's own
  // ledger, and Run checks both.
  agenthost::ObjectLedger host_ledger;
  agenthost::RecordPackService host_pack{&host_ledger};
};

// The library keeps the first business log it finds for its whole life.
testing::RecordingBusinessLog& BusinessLog() {
  // The records survive from one input to the next, so Run clears them before each call; otherwise
  // CheckLog would count old ones.
  static testing::RecordingBusinessLog log;
  return log;
}

// What the call must give, and the system error number it must log (0: none).
struct Outcome {
  // Doubles as the error_no expected in the error reply and in the log record.
  int32_t result;
  int32_t system_error_no;
  // Chooses the reply check in Run: the body's rows when true, the three-field error row when
  // false.
  bool copies_body;
};

// A model of the call that tests the stages in order: the message, the result of SyncCall, the
// return code, the body. The first stage to fail decides, so return code 1 with an unreadable body
// gives 116, not 120.
Outcome Expected(const ForwardScript& s) {
  if (s.factory != ForwardScript::kGivesMessage) return {114, -1, false};
  // The other two modes make the scripted SyncCall return 0, so a sync_result left in such a
  // script must not count.
  const int32_t sent = s.sync == ForwardScript::kResult ? s.sync_result : 0;
  if (sent == -2) return {113, -2, false};
  // Result 7 gives 114 with 7 to log. Result 0 without an answer also gives 114, but with 0 as
  // system error, so no log record is due.
  if (sent != 0 || s.sync == ForwardScript::kNoAnswer || s.sync == ForwardScript::kResult) {
    return {114, sent, false};
  }
  const int32_t code = s.return_code.value_or(0);
  // Only 1 and -1 are refusals. A code such as 5 goes on to the body and, if that unpacks, becomes
  // the result of the call.
  if (code == 1 || code == -1) return {116, code, false};
  const std::string body = s.BodyBytes();
  agenthost::RecordSet records;
  if (s.body == ForwardScript::kNoBody || body.empty() ||
      !agenthost::UnpackRecordSet(body.data(), body.size(), &records)) {
    return {120, -1, false};
  }
  return {code, 0, true};
}

// An option the script leaves unset is not assigned at all, so the message double keeps its own
// default there.
void ScriptAnswer(const ForwardScript& s, testing::ScriptedMessage* answer) {
  if (s.return_code) answer->At(7).integers[0] = *s.return_code;
  if (s.route) answer->At(20).texts[0] = *s.route;
  if (s.sender) answer->At(10).texts[0] = *s.sender;
  if (s.plugin_id) answer->At(10).texts[3] = *s.plugin_id;
  // An empty body is still assigned, while kNoBody leaves tag 8 alone; Expected gives 120 for
  // both.
  if (s.body != ForwardScript::kNoBody) answer->At(8).raw = s.BodyBytes();
}

testing::Table RequestTable(const ForwardScript& s) {
  std::vector<testing::Param> params;
  if (s.timeout) params.emplace_back("timeout", static_cast<int>(*s.timeout));
  if (s.error_pathinfo) params.emplace_back("error_pathinfo", *s.error_pathinfo);
  return testing::RequestTable(params);
}

// The kind is tested as well as the length, so an absent text (kNoText) fails where an empty one
// passes.
void CheckText(const agenthost::Value& value, const char* what) {
  DOVIN_FUZZ_CHECK(value.kind == agenthost::Value::kText, std::string(what) + " is a text");
  DOVIN_FUZZ_CHECK(value.bytes.size() <= kTextLimit,
                   std::string(what) + " of " + std::to_string(value.bytes.size()) + " bytes");
}

void CheckErrorReply(const agenthost::RecordSet& reply, int32_t code) {
  DOVIN_FUZZ_CHECK(reply.datasets.size() == 1, "one data set");
  const agenthost::Dataset& dataset = reply.datasets[0];
  // Values lie in one flat list, row after row, so three fields with three values make exactly one
  // full row.
  DOVIN_FUZZ_CHECK(dataset.fields.size() == 3 && dataset.values.size() == 3,
                   "three fields and one row");
  DOVIN_FUZZ_CHECK(dataset.fields[0].name == "error_pathinfo" &&
                       dataset.fields[1].name == "error_no" &&
                       dataset.fields[2].name == "error_info",
                   "the sub-service error reply");
  CheckText(dataset.values[0], "error_pathinfo");
  DOVIN_FUZZ_CHECK(dataset.values[1] == agenthost::Value::Integer(code), "error_no");
  CheckText(dataset.values[2], "error_info");
}

void CheckCopiedBody(const agenthost::RecordSet& reply, const std::string& body) {
  agenthost::RecordSet sent;
  // The result is not tested here because Expected sets copies_body only for a body that unpacks.
  agenthost::UnpackRecordSet(body.data(), body.size(), &sent);
  // A body may unpack to no data sets at all; it is then compared as an empty data set, and the
  // reply must still hold one.
  const agenthost::Dataset& first = sent.datasets.empty() ? agenthost::Dataset() : sent.datasets[0];
  DOVIN_FUZZ_CHECK(reply.datasets.size() == 1, "one data set");
  const agenthost::Dataset& copy = reply.datasets[0];
  DOVIN_FUZZ_CHECK(copy.fields == first.fields, "the body's fields");
  // Compares the number of values, not their contents.
  DOVIN_FUZZ_CHECK(copy.values.size() == first.RowCount() * first.fields.size(),
                   "every row of the body, whole");
}

void CheckLog(const Outcome& outcome) {
  const auto& records = BusinessLog().records;
  // A timeout expects one record with codes 113 and -2; a copied body expects none.
  DOVIN_FUZZ_CHECK(records.size() == (outcome.system_error_no != 0 ? 1u : 0u),
                   std::to_string(records.size()) + " business-log records");
  for (const auto& record : records) {
    DOVIN_FUZZ_CHECK(record.error_no == outcome.result &&
                         record.system_error_no == outcome.system_error_no,
                     "logged codes " + std::to_string(record.error_no) + ", " +
                         std::to_string(record.system_error_no));
    DOVIN_FUZZ_CHECK(record.path.size() <= kTextLimit && record.error_info.size() <= kTextLimit &&
                         record.system_error_info.size() <= kTextLimit,
                     "logged texts within their bounds");
  }
}

void Run(const ForwardScript& s) {
  // The reply is built on this context's host_ledger, so the context is declared first and
  // outlives it.
  ForwardContext context;
  context.business_log = &BusinessLog();
  BusinessLog().records.clear();
  context.gives_factory = s.factory != ForwardScript::kNoFactory;
  context.gives_message = s.factory != ForwardScript::kNoMessage;
  for (const auto& [tag, value] : s.incoming) context.incoming.At(tag).integers[0] = value;
  if (s.incoming_trace) context.incoming.At(52).texts[0] = "trace";

  // Left where the answer goes on a failed call; the library must not touch it.
  testing::ScriptedMessage stray;
  context.sync_call = [&s, &context, &stray](Message*, Message** answer, int) {
    switch (s.sync) {
      case ForwardScript::kAnswer: {
        testing::ScriptedMessage* given = context.NewAnswer();
        ScriptAnswer(s, given);
        *answer = given;
        return 0;
      }
      case ForwardScript::kNoAnswer:
        return 0;
      case ForwardScript::kResult:
        // Only a failing result leaves the pointer behind. With result 0 it would pass for a real
        // answer, so there the answer stays unset.
        if (s.sync_result != 0) *answer = &stray;
        return static_cast<int>(s.sync_result);
    }
    return 0;
  };

  testing::TableReader request(RequestTable(s));
  request.SetPacket(s.packet);
  agenthost::PackedWriter reply(agenthost::Handout::Borrowed(&context.host_ledger, "reply"));

  const int32_t result = mf_CustomSqlExec(&context, &request, &reply);

  const Outcome expected = Expected(s);
  DOVIN_FUZZ_CHECK(result == expected.result,
                   "result " + std::to_string(result) + ", expected " +
                       std::to_string(expected.result));
  // Covers the objects the test doubles hand out; the loop below covers those of the host's pack
  // service.
  const auto balanced = context.ledger.Balanced();
  DOVIN_FUZZ_CHECK(balanced, balanced.message());
  for (const std::string& problem : context.host_ledger.Problems()) {
    DOVIN_FUZZ_CHECK(false, problem);
  }
  for (const auto& message : context.created) {
    DOVIN_FUZZ_CHECK(message->released() == 0, "the sent message is the host's");
  }
  // Holds in every mode, including the one that left this message's pointer behind.
  DOVIN_FUZZ_CHECK(stray.released() == 0, "no answer came back");
  // When no message was created, none may have been sent either.
  DOVIN_FUZZ_CHECK(context.sent.size() == context.created.size(), "each message sent once");
  if (expected.copies_body) {
    CheckCopiedBody(reply.records(), s.BodyBytes());
  } else {
    CheckErrorReply(reply.records(), expected.result);
  }
  CheckLog(expected);
}

}  // namespace
}  // namespace dovin::fuzz

// Reads past the end give zeros and empty runs, so even an empty input yields a script to run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dovin::fuzz::FuzzInput in(data, size);
  dovin::fuzz::Run(dovin::fuzz::ReadForwardScript(&in));
  return 0;
}
