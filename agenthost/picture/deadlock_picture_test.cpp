/*
 * Runs WriteDeadlockPicture against the real file system, with a fresh folder under /tmp for each
 * test. The success test reads both formats back; the failure test takes a reply that is no
 * report, a file that cannot be opened and a write that fails, and checks the message and what is
 * left on disk.
 */
#include "agenthost/picture/deadlock_picture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "agenthost/picture/deadlock_graph.h"
#include "agenthost/picture/deadlock_report_fixture.h"

namespace agenthost {
namespace {

class DeadlockPictureTest : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the XXXXXX in place.
    char folder[] = "/tmp/deadlock_picture_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override {
    // rmdir removes only an empty folder, so a test that writes a file of another name must add it
    // here. unlink of a file that was not made fails without harm.
    for (const char* name : {"/rings.svg", "/rings.dot"}) unlink((folder_ + name).c_str());
    rmdir(folder_.c_str());
  }

  static bool Exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
  }

  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

  // Two rows with the same Id, the ring 3 to 7 to 3.
  const RecordSet reply_ = DeadlockReport({{1, 3, 9, "A", "p", "s"}, {1, 7, 8, "B", "p", "s"}});
  std::string folder_;
};

TEST_F(DeadlockPictureTest, WritesTheDotOrTheSvg) {
  std::string error;
  ASSERT_TRUE(WriteDeadlockPicture(reply_, PictureFormat::kDot, folder_ + "/rings.dot", &error))
      << error;
  // Compares with a second graph of the same reply, so the DOT must also come out the same each
  // time.
  EXPECT_EQ(Read(folder_ + "/rings.dot"), DeadlockGraph::FromReply(reply_, &error)->WriteDot());
  ASSERT_TRUE(WriteDeadlockPicture(reply_, PictureFormat::kSvg, folder_ + "/rings.svg", &error))
      << error;
  const std::string svg = Read(folder_ + "/rings.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u) << svg;
  EXPECT_NE(svg.find("sid 7, serial# 8"), std::string::npos) << svg;
}

TEST_F(DeadlockPictureTest, FailuresLeaveNoFile) {
  // Only the last case gets as far as an open file: /dev/full opens but refuses the bytes, which
  // leads to the cleanup that must spare what was there before.
  const struct {
    const char* what;
    RecordSet reply;
    std::string path;
    std::string error;
  } cases[] = {
      {"an error reply", ConnectionErrorReply(), folder_ + "/rings.svg",
       u8"the reply is an error reply, no deadlock report: error_no -1, error_info "
       u8"\"系统忙(数据库连接[agentsvr]无法获取)\""},
      {"a missing folder", reply_, folder_ + "/none/rings.svg",
       "cannot write " + folder_ + "/none/rings.svg: No such file or directory"},
      {"a full device", reply_, "/dev/full", "cannot write /dev/full: No space left on device"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteDeadlockPicture(c.reply, PictureFormat::kSvg, c.path, &error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  EXPECT_FALSE(Exists(folder_ + "/rings.svg"));
  EXPECT_TRUE(Exists("/dev/full")) << "a file that was there stays";
}

}  // namespace
}  // namespace agenthost
