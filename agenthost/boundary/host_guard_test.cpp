#include "agenthost/boundary/host_guard.h"

#include <gtest/gtest.h>

#include <new>

namespace agenthost {
namespace {

TEST(HostGuardTest, AFailedAllocationAnswersTheFallbackWithEnomemAndIsReportedOnce) {
  TakeHostAllocationFailure();
  errno = 0;
  const char* text = nullptr;
  {
    ErrnoGuard guard;
    text = Guarded(guard, static_cast<const char*>("fallback"), []() -> const char* {
      throw std::bad_alloc();  // as a container that cannot grow does
    });
  }
  EXPECT_STREQ(text, "fallback");
  EXPECT_EQ(errno, ENOMEM);
  EXPECT_TRUE(TakeHostAllocationFailure());
  EXPECT_FALSE(TakeHostAllocationFailure());

  // Without a failure the operation's own answer and errno stand.
  errno = 42;
  int answer = 0;
  {
    ErrnoGuard guard;
    answer = Guarded(guard, -1, [] { return 7; });
  }
  EXPECT_EQ(answer, 7);
  EXPECT_EQ(errno, 42);
  EXPECT_FALSE(TakeHostAllocationFailure());
}

}  // namespace
}  // namespace agenthost
