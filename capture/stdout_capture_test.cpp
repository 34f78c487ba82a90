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

// Past stdio's buffer, straight to the descriptor, after what stdio holds.
ssize_t WriteRaw(const std::string& bytes) {
  std::fflush(stdout);
  return write(STDOUT_FILENO, bytes.data(), bytes.size());
}

// An inner capture inside an outer one shows where standard output goes
// while the inner one lives and after it has finished. Everything is
// checked once both are gone, so that a failure is printed where it is seen.
TEST(StdoutCaptureTest, CatchesEveryByteUntilFinishThenPutsOutputBack) {
  ssize_t written = 0;
  std::string so_far, read_again, caught, finished_again, after;
  {
    StdoutCapture outer;
    {
      StdoutCapture inner;
      std::printf("printed %d, ", 1);
      written = WriteRaw(kBytes);
      so_far = inner.Text();
      read_again = inner.Text();
      std::printf("then more");
      caught = inner.Finish();
      finished_again = inner.Finish();
      std::printf("after");
    }
    after = outer.Finish();
  }
  EXPECT_EQ(written, static_cast<ssize_t>(kBytes.size()));
  EXPECT_EQ(so_far, "printed 1, " + kBytes);
  EXPECT_EQ(read_again, so_far) << "reading takes nothing away";
  EXPECT_EQ(caught, "printed 1, " + kBytes + "then more");
  EXPECT_EQ(finished_again, "") << "a second finish has nothing left";
  EXPECT_EQ(after, "after");
}

TEST(StdoutCaptureTest, WithoutATemporaryFileWritesGoThroughAndFinishSaysNothing) {
  const char* kept = std::getenv("TMPDIR");
  const std::string tmpdir = kept ? kept : "";
  bool text_threw = false;
  std::string finished, through;
  {
    StdoutCapture outer;
    setenv("TMPDIR", "/nonexistent/dovin-capture", 1);
    StdoutCapture uncaught;
    if (kept) {
      setenv("TMPDIR", tmpdir.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    std::printf("through");
    try {
      uncaught.Text();
    } catch (const std::runtime_error&) {
      text_threw = true;
    }
    finished = uncaught.Finish();
    through = outer.Finish();
  }
  EXPECT_TRUE(text_threw) << "a test must not read an output that was never caught";
  EXPECT_EQ(finished, "");
  EXPECT_EQ(through, "through");
}

}  // namespace
}  // namespace dovin
