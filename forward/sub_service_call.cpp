/*
 * Forwards a request to another function through the host and turns the outcome into a reply.
 * SubServiceCall prepares the path text, lets SynCallSubService fill and send a message, then
 * checks the send result, the return code and the body, in that order. The first check that fails
 * sets the error text and leaves through Fail, which adds the system text, packs the error reply
 * and hands the texts to the business log. When all pass, the answer's result set is copied into
 * the reply.
 */
#include "forward/sub_service_call.h"

#include "forward/business_log_writer.h"
#include "forward/format_bounded.h"
#include "host/call_context.h"
#include "host/message.h"
#include "host/message_tags.h"
#include "host/pack_service.h"
#include "host/record_reader.h"
#include "host/record_writer.h"
#include "queries/host_handles.h"
#include "queries/pack_result_set.h"
#include "queries/text_helpers.h"

namespace dovin {
namespace {

constexpr uint32_t kTextLimit = 500;
constexpr int32_t kDefaultTimeoutMs = 5000;

constexpr int32_t kTimedOut = 113;
constexpr int32_t kNotCalled = 114;
constexpr int32_t kRefused = 116;
constexpr int32_t kNoBody = 120;

// The three texts of a call, each at most kTextLimit bytes.
struct CallTexts {
  // The extra zeroed byte keeps each text terminated: FormatBounded called with 500 never writes
  // byte 499, so a NUL must already be there or at byte 500.
  char path[kTextLimit + 1] = {0};
  char error_info[kTextLimit + 1] = {0};
  char system_error_info[kTextLimit + 1] = {0};
};

// Where a call goes, as every failure text shows it.
struct CallTarget {
  int32_t function_no;
  int32_t node_no;
  int32_t subsystem_no;
};

// An answer's text that is not there is shown as empty, never as "(null)".
const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The error information that names what failed and the call's target.
void FormatFailure(CallTexts& texts, const char* what, const CallTarget& target) {
  // For function 508099 with node and subsystem 0, "业务包为空" becomes "业务包为空[功能号[508099] 节点编号[0]
  // 子系统编号[0]]".
  FormatBounded(texts.error_info, kTextLimit, "%s[功能号[%d] 节点编号[%d] 子系统编号[%d]]", what,
                target.function_no, target.node_no, target.subsystem_no);
}

// Every failure of a call: the system text shows the stage that failed with
// system_error_no, then the error reply is packed and both texts are logged.
int32_t Fail(CallContext* context, RecordWriter* reply, CallTexts& texts, const CallTarget& target,
             int32_t code, const char* stage, int32_t system_error_no, const char* after = "") {
  // The caller must have filled path and error_info by now; only the system text is made here, for
  // example "SubServiceCall调用[508099]失败(超时[-2],节点编号[0],子系统编号[0])".
  FormatBounded(texts.system_error_info, kTextLimit,
                "SubServiceCall调用[%d]失败(%s[%d],节点编号[%d],子系统编号[%d])%s",
                target.function_no, stage, system_error_no, target.node_no, target.subsystem_no,
                after);
  PackSubServiceError(reply, texts.path, code, texts.error_info);
  WriteBusinessLog(context, texts.path, code, texts.error_info, system_error_no,
                   texts.system_error_info);
  return code;
}

// The given value when not 0, else the incoming message's own, if it has one.
void SetOrPassOn(Message* incoming, Message* message, int tag, int32_t value) {
  // 0 stands for "not given", so a caller cannot use it to override the incoming message's value;
  // when that has no such item either, the new message is left without one.
  if (value != 0) {
    message->Item(tag)->SetInteger(value, 0);
  } else if (incoming->HasItem(tag) > 0) {
    const int32_t passed_on = incoming->Item(tag)->GetInteger(0);
    message->Item(tag)->SetInteger(passed_on, 0);
  }
}

}  // namespace

int32_t PackSubServiceError(RecordWriter* reply, const char* path, int32_t code,
                            const char* error_info) {
  reply->Begin();
  reply->AddField("error_pathinfo", 'S', 500, 4);
  reply->AddField("error_no", 'S', 255, 4);
  reply->AddField("error_info", 'S', 500, 4);
  // The values go in the order in which the fields were declared.
  reply->AddString(path);
  reply->AddInteger(code);
  reply->AddString(error_info);
  return code;
}

int32_t PackForwardingBrokenOff(RecordWriter* reply, const char* failure) {
  return PackSubServiceError(reply, "->mf_CustomSqlExec()", kNotCalled, failure);
}

int32_t SynCallSubService(CallContext* context, RecordReader* request, Message** answer,
                          int32_t timeout_ms, int32_t function_no, int32_t tag6_value,
                          int32_t node_no, int32_t subsystem_no) {
  // mf_CustomSqlExec has already turned 0 into 140000, so from there only a negative time-out,
  // such as -5000, reaches this default.
  if (timeout_ms <= 0) timeout_ms = kDefaultTimeoutMs;
  ::dovin::MessageFactory* factory = context->MessageFactory();
  // SubServiceCall treats this -1 like any other failed send and reports it with code 114.
  if (factory == nullptr) return -1;
  Message* message = factory->CreateMessage();
  if (message == nullptr) return -1;

  Message* incoming = context->RequestMessage();
  message->Item(message_tag::kCleared)->SetInteger(0, 0);
  if (incoming->HasItem(message_tag::kTrace) > 0) {
    message->Item(message_tag::kTrace)->SetString("begin SynCallSubService");
  }
  // The floor can only lengthen the wait: 45000 replaces a time-out of 30000, while 0 changes
  // nothing. It is compared after the default is applied.
  const int32_t timeout_floor = incoming->Item(message_tag::kTimeoutFloor)->GetInteger(0);
  if (function_no != 0) message->Item(message_tag::kFunction)->SetInteger(function_no, 0);
  SetOrPassOn(incoming, message, message_tag::kCallerValue, tag6_value);
  SetOrPassOn(incoming, message, message_tag::kNode, node_no);
  SetOrPassOn(incoming, message, message_tag::kSubsystem, subsystem_no);
  if (incoming->HasItem(message_tag::kPassedOn) > 0) {
    const int32_t passed_on = incoming->Item(message_tag::kPassedOn)->GetInteger(0);
    message->Item(message_tag::kPassedOn)->SetInteger(passed_on, 0);
  }
  const void* packet = request->PacketBuffer();
  const int packet_length = request->PacketLength();
  message->Item(message_tag::kBody)->SetRaw(packet, packet_length);

  // The message is the host's from here on, whatever the call gives.
  return context->SyncCall(message, answer,
                           timeout_floor > timeout_ms ? timeout_floor : timeout_ms);
}

int32_t SubServiceCall(CallContext* context, RecordReader* request, RecordWriter* reply,
                       int32_t timeout_ms, int32_t function_no, int32_t tag6_value,
                       int32_t node_no, int32_t subsystem_no) {
  // Holds the arguments as given, so a failure text shows node 0 even when the incoming message's
  // own node was passed on.
  const CallTarget target{function_no, node_no, subsystem_no};
  CallTexts texts;
  CopyBounded(texts.path, SafeText(request->GetString("error_pathinfo")), kTextLimit);
  // A path of " " becomes "  -> SubServiceCall(508099)"; a path that already fills the limit loses
  // the added part.
  FormatBounded(texts.path, kTextLimit, "%s -> SubServiceCall(%d)", texts.path, function_no);

  PackService* pack = context->PackService();
  // A time-out of 0 or less is made the default where the call is made.
  Message* answered = nullptr;
  const int32_t sent = SynCallSubService(context, request, &answered, timeout_ms, function_no,
                                         tag6_value, node_no, subsystem_no);
  // Must come before the general test below, which would report -2 as 114. After a time-out the
  // outcome is unknown, so the text asks the user to check later whether the call succeeded.
  if (sent == -2) {
    FormatFailure(texts, "业务受理中，请稍后检查是否成功", target);
    return Fail(context, reply, texts, target, kTimedOut, "超时", -2);
  }
  if (sent != 0 || answered == nullptr) {
    FormatFailure(texts, "子服务调用失败", target);
    return Fail(context, reply, texts, target, kNotCalled, "发送", sent);
  }
  const AnswerHandle answer(answered);

  // Only 1 and -1 count as refusals, both reported as 116. Any other code, say 7, goes on to the
  // body and is returned as the result once the body has been copied.
  const int32_t return_code = answer->Item(message_tag::kReturnCode)->GetInteger(0);
  if (return_code == 1) {
    const char* route = TextOrEmpty(answer->Item(message_tag::kErrorText)->GetString(0));
    const char* sender = TextOrEmpty(answer->Item(message_tag::kSender)->GetString(0));
    const char* plugin_id = TextOrEmpty(answer->Item(message_tag::kSender)->GetString(3));
    FormatBounded(texts.error_info, kTextLimit,
                  "路由不能转发[%s],发送者信息 = [%s] 插件ID = [%s] 节点编号 = [%d] "
                  "子系统编号 = [%d]",
                  route, sender, plugin_id, node_no, subsystem_no);
    return Fail(context, reply, texts, target, kRefused, "retcode", return_code);
  }
  if (return_code == -1) {
    CopyBounded(texts.error_info, answer->Item(message_tag::kErrorText)->GetString(0), kTextLimit);
    return Fail(context, reply, texts, target, kRefused, "retcode", return_code);
  }

  int length = 0;
  const void* body = answer->Item(message_tag::kBody)->GetRaw(&length, 0);
  if (body == nullptr || length <= 0) {
    FormatFailure(texts, "业务包为空", target);
    // The return code may well be 0 here, and WriteBusinessLog ignores a system error number of 0;
    // the fixed -1 gets the failure logged.
    return Fail(context, reply, texts, target, kNoBody, "retcode", -1);
  }
  // Declared after answer and therefore destroyed before it, since it was opened on the answer's
  // body.
  const ReaderHandle reader(pack->OpenReader(body, length));
  if (!reader) {
    FormatFailure(texts, "解包错误", target);
    return Fail(context, reply, texts, target, kNoBody, "retcode", -1, "解包错误");
  }
  // Nothing has been written to the reply before this point, so the failure branches above never
  // add their error record to a half-copied result.
  PackResultSet(reader.get(), reply);
  return return_code;
}

}  // namespace dovin
