#ifndef DOVIN_FUZZ_DEADLOCK_SCRIPT_H_
#define DOVIN_FUZZ_DEADLOCK_SCRIPT_H_

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "fuzz/fuzz_input.h"

namespace dovin::fuzz {

// The waiter rows of one deadlock report and how the database answers.
struct DeadlockScript {
  enum Database : uint8_t { kAnswers = 0, kWaitersQueryFails = 1, kNoConnection = 2 };

  Database database = kAnswers;
  // (waiting, holding), in the order the waiters query gives them.
  std::vector<std::pair<int32_t, int32_t>> edges;
  // Sessions that ended before their detail query, and sessions whose detail
  // query fails; both between kSmallestId and kLargestId.
  std::set<int32_t> vanished;
  std::set<int32_t> failing;
};

// Ids of the rows that a few input bytes describe, so that they meet often.
inline constexpr int32_t kSmallestId = -2;
inline constexpr int32_t kLargestId = 17;
// Keeps a run fast: a search from every root is quadratic in the sessions.
inline constexpr size_t kMostEdges = 256;

// A script of steps: edges between small ids, edges of any two ids, repeats
// of an earlier edge, self-waits, chains of up to 255 sessions with an
// optional way back, and sessions marked vanished or failing.
DeadlockScript ReadDeadlockScript(FuzzInput* in);

// The input that ReadDeadlockScript reads back as script.
void WriteDeadlockScript(const DeadlockScript& script, FuzzOutput* out);

}  // namespace dovin::fuzz

#endif  // DOVIN_FUZZ_DEADLOCK_SCRIPT_H_
