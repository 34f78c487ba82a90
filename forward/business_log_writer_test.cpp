#include "forward/business_log_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "capture/stdout_capture.h"
#include "testing/fake_host.h"
#include "testing/gbk.h"

namespace dovin {
namespace {

using testing::FakeCallContext;
using testing::Gbk;
using testing::RecordingBusinessLog;
using dovin::StdoutCapture;

// The host's one service: once found, the library keeps it for the rest of
// the process, so it is never destroyed.
RecordingBusinessLog& HostBusinessLog() {
  static RecordingBusinessLog* log = new RecordingBusinessLog;
  return *log;
}

// Holds whether or not the service was found by an earlier test.
TEST(WriteBusinessLogTest, SystemErrorNumberZeroLooksUpWritesAndPrintsNothing) {
  for (bool offered : {false, true}) {
    SCOPED_TRACE(offered ? "service offered" : "no service");
    FakeCallContext context;
    if (offered) context.business_log = &HostBusinessLog();
    const size_t records_before = HostBusinessLog().records.size();
    StdoutCapture out;
    EXPECT_EQ(0, WriteBusinessLog(&context, "path", 113, "info", 0, "system info"));
    EXPECT_EQ("", out.Text());
    EXPECT_TRUE(context.queried_services.empty());
    EXPECT_EQ(records_before, HostBusinessLog().records.size());
  }
}

// The whole life of the cache, in order; no other test in this binary finds
// the service.
TEST(WriteBusinessLogTest, PrintsUntilTheServiceIsFoundThenWritesToItAlone) {
  const std::string path = Gbk(u8"  -> SubServiceCall(508099)");
  const std::string info = Gbk(u8"子服务调用失败[功能号[508099] 节点编号[0] 子系统编号[0]]");
  const std::string system_info =
      Gbk(u8"SubServiceCall调用[508099]失败(超时[-2],节点编号[0],子系统编号[0])");
  const std::string printed = Gbk(u8"\n执行路径: [") + path + Gbk(u8"]\n错误号: [113]\n错误信息: [") +
                              info + Gbk(u8"]\n系统错误号: [-2]\n系统错误信息: [") + system_info +
                              "]\n";

  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE("no service, attempt " + std::to_string(attempt));
    FakeCallContext context;
    StdoutCapture out;
    EXPECT_EQ(0, WriteBusinessLog(&context, path.c_str(), 113, info.c_str(), -2,
                                  system_info.c_str()));
    EXPECT_EQ(printed, out.Text());
    EXPECT_EQ(std::vector<std::string>{"com.tavrell.nexo.bizlog"}, context.queried_services);
  }

  RecordingBusinessLog& log = HostBusinessLog();
  log.records.clear();
  FakeCallContext first;
  first.business_log = &log;
  StdoutCapture out;
  EXPECT_EQ(0, WriteBusinessLog(&first, path.c_str(), 114, info.c_str(), 7, system_info.c_str()));
  EXPECT_EQ(std::vector<std::string>{"com.tavrell.nexo.bizlog"}, first.queried_services);
  ASSERT_EQ(1u, log.records.size());
  EXPECT_EQ(&first.incoming, log.records[0].request);
  EXPECT_EQ(path, log.records[0].path);
  EXPECT_EQ(114, log.records[0].error_no);
  EXPECT_EQ(info, log.records[0].error_info);
  EXPECT_EQ(7, log.records[0].system_error_no);
  EXPECT_EQ(system_info, log.records[0].system_error_info);

  FakeCallContext second;
  second.business_log = &log;
  EXPECT_EQ(0, WriteBusinessLog(&second, "p2", 116, "i2", 1, "s2"));
  // A host that would no longer offer it changes nothing: the service is kept.
  FakeCallContext third;
  EXPECT_EQ(0, WriteBusinessLog(&third, "p3", 120, "i3", -1, "s3"));
  EXPECT_TRUE(second.queried_services.empty());
  EXPECT_TRUE(third.queried_services.empty());
  ASSERT_EQ(3u, log.records.size());
  EXPECT_EQ(&second.incoming, log.records[1].request);
  EXPECT_EQ("p2", log.records[1].path);
  EXPECT_EQ(&third.incoming, log.records[2].request);
  EXPECT_EQ(-1, log.records[2].system_error_no);
  EXPECT_EQ("", out.Text());
}

}  // namespace
}  // namespace dovin
