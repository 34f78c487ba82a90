/*
 * Calls SubServiceCall on a fake host that offers no business log and compares the captured
 * standard output with the whole expected text. A failed send prints one complete record, while a
 * call that comes back with 0 but no answer prints nothing. The capture has to exist before the
 * call, or the record would reach the real output.
 */
#include <gtest/gtest.h>

#include <string>

#include "capture/stdout_capture.h"
#include "forward/sub_service_call.h"
#include "testing/fake_host.h"
#include "testing/gbk.h"

namespace dovin {
namespace {

using testing::FakeCallContext;
using testing::Gbk;
using testing::MemoryWriter;
using testing::RequestTable;
using dovin::StdoutCapture;
using testing::TableReader;

// No test in this binary offers the business-log service, so every record
// goes to standard output.
TEST(SubServiceCallStdoutTest, AFailureIsPrintedWhenTheHostHasNoBusinessLog) {
  FakeCallContext context;
  context.sync_call = [](Message*, Message**, int) { return -2; };
  TableReader request(RequestTable({{"error_pathinfo", "A"}}));
  MemoryWriter reply;
  StdoutCapture out;
  EXPECT_EQ(113, SubServiceCall(&context, &request, &reply, 1000, 508099, 0, 0, 0));
  EXPECT_EQ(Gbk(u8"\n执行路径: [A -> SubServiceCall(508099)]\n"
                u8"错误号: [113]\n"
                u8"错误信息: [业务受理中，请稍后检查是否成功[功能号[508099] 节点编号[0] 子系统编号[0]]]\n"
                u8"系统错误号: [-2]\n"
                u8"系统错误信息: [SubServiceCall调用[508099]失败(超时[-2],节点编号[0],子系统编号[0])]\n"),
            out.Text());
  // The log service was asked for once before the text fell back to standard output.
  EXPECT_EQ(std::vector<std::string>{"com.tavrell.nexo.bizlog"}, context.queried_services);
  EXPECT_TRUE(context.ledger.Balanced());
}

TEST(SubServiceCallStdoutTest, AnEmptyComebackPrintsNothing) {
  FakeCallContext context;
  context.sync_call = [](Message*, Message**, int) { return 0; };
  TableReader request(RequestTable({}));
  MemoryWriter reply;
  StdoutCapture out;
  EXPECT_EQ(114, SubServiceCall(&context, &request, &reply, 1000, 508099, 0, 0, 0));
  EXPECT_EQ("", out.Text());
  // With no record to deliver, the log service is not even looked up.
  EXPECT_TRUE(context.queried_services.empty());
  EXPECT_TRUE(context.ledger.Balanced());
}

}  // namespace
}  // namespace dovin
