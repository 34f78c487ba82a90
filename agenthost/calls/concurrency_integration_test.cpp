// The plug-in called from several host threads at once, as a real host may.
#include <gtest/gtest.h>

#include <thread>

#include "agenthost/calls/integration_fixture.h"

namespace agenthost {
namespace {

class ConcurrencyIntegrationTest : public IntegrationTest {};

TEST_F(ConcurrencyIntegrationTest, CallsOnManyThreadsEachGetTheirOwnBalancedReply) {
  StartHost("[sub_service]\nmode = timeout\n");
  constexpr int kThreads = 8;
  constexpr int kRounds = 20;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Call checks that each ledger balances.
        EXPECT_EQ(OnlyDataset(Call(1011)).RowCount(), 19u);
        EXPECT_EQ(OnlyDataset(Call(1016)).RowCount(), 3u);
        const CallOutcome forwarded = Call(1019, {Param("timeout", t + 1)});
        EXPECT_EQ(forwarded.result, 113);
        EXPECT_EQ(forwarded.business_log.size(), 1u) << "each call gets its own record";
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(sub_service().received().size(), static_cast<size_t>(kThreads * kRounds));
}

}  // namespace
}  // namespace agenthost
