#include "capture/stdout_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace dovin {
namespace {

using namespace std::string_literals;

const std::string kBytes = "GBK \xd5\xc5\xce\xb0 and a NUL \0 byte"s;

void WriteRaw(const std::string& bytes) {
  ASSERT_EQ(write(STDOUT_FILENO, bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
}

// An inner capture inside an outer one shows where standard output goes
// while the inner one lives and after it has finished.
TEST(StdoutCaptureTest, CatchesEveryByteUntilFinishThenPutsOutputBack) {
  StdoutCapture outer;
  std::string caught;
  {
    StdoutCapture inner;
    std::printf("printed %d, ", 1);
    WriteRaw(kBytes);
    const std::string so_far = "printed 1, " + kBytes;
    EXPECT_EQ(inner.Text(), so_far);
    EXPECT_EQ(inner.Text(), so_far) << "reading takes nothing away";
    std::printf("then more");
    caught = inner.Finish();
    EXPECT_EQ(inner.Finish(), "") << "a second finish has nothing left";
    std::printf("after");
  }
  EXPECT_EQ(caught, "printed 1, " + kBytes + "then more");
  EXPECT_EQ(outer.Text(), "after");
}

TEST(StdoutCaptureTest, WithoutATemporaryFileWritesGoThroughAndFinishSaysNothing) {
  StdoutCapture outer;
  const char* kept = std::getenv("TMPDIR");
  const std::string tmpdir = kept ? kept : "";
  setenv("TMPDIR", "/nonexistent/dovin-capture", 1);
  {
    StdoutCapture uncaught;
    if (kept) {
      setenv("TMPDIR", tmpdir.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    std::printf("through");
    EXPECT_THROW(uncaught.Text(), std::runtime_error);
    EXPECT_EQ(uncaught.Finish(), "");
  }
  EXPECT_EQ(outer.Text(), "through");
}

}  // namespace
}  // namespace dovin
