/*
 * Checks that calls made at once from 16 threads get the replies the same calls get when made
 * alone. A table of steps runs first on one thread, and each reply is checked for its layout and
 * kept. The threads then meet at a gate and run the same steps from different starting points, and
 * the read and kill replies are compared with the kept ones. Each thread notes its findings in its
 * own tally, which is read after the join. The threads share the host, the kept replies and one
 * session that all of them try to kill.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/stdout_capture.h"
#include "robustness/lab_host.h"
#include "testing/expected_replies.h"
#include "testing/gate.h"
#include "testing/gbk.h"

namespace dovin::robustness {
namespace {

using agenthost::CallOutcome;
using agenthost::Dataset;
using agenthost::Field;
using agenthost::RequestParameter;
using agenthost::Value;
using testing::Gbk;

constexpr int kThreads = 16;
constexpr int kRounds = 2;

// What a reply must be, whatever else it holds.
enum class Kind {
  kList,            // 1000: the 22 functions
  kData,            // a result set
  kTopSql,          // the three named data sets
  kDeadlock,        // the seeded cycle 41, 57, 63
  kNoConnection,    // the connection-unavailable reply naming "nosuch"
  kKilled,          // the session functions' success reply
  kKillRefused,     // the statement-failed reply with the lab's ORA error
  kForwardRefused,  // the sub-service error reply of code 116, and its record
};

// One call and the kind of reply it must get. The name goes in front of each problem found, so it
// has to tell the step apart in the failure text.
struct Step {
  std::string name;
  int32_t function_id;
  std::vector<RequestParameter> parameters;
  Kind kind;
  SubServiceKind sub_service = SubServiceKind::kRunsSql;
};

const std::string kNoSuch = "nosuch";

// Builds 40 calls that do not depend on one another: the list, 30 catalogue calls, four more that
// succeed and five that name a missing data source. That is why the threads can start anywhere in
// the list and repeat it in each round.
std::vector<Step> ReadSteps() {
  std::vector<Step> steps = {{"list", 1000, {}, Kind::kList}};
  for (int32_t id = 1001; id <= 1015; ++id) {
    for (int version : {10, 9}) {
      steps.push_back({std::to_string(id) + " version " + std::to_string(version), id,
                       {Param("version", version)}, Kind::kData});
    }
  }
  const std::string sql = "select sid, username from v$session";
  steps.insert(steps.end(), {
      {"deadlocks", 1016, {}, Kind::kDeadlock},
      {"top sql", 1020, {Param("version", 19)}, Kind::kTopSql},
      {"own query", 1999, {Param("sql", sql)}, Kind::kData},
      {"forwarded", 1019, {Param("sql", sql), Param("timeout", 5)}, Kind::kData},
      {"1001 nowhere", 1001, {Param("data_source", kNoSuch)}, Kind::kNoConnection},
      {"1016 nowhere", 1016, {Param("data_source", kNoSuch)}, Kind::kNoConnection},
      {"1017 nowhere", 1017, {Param("data_source", kNoSuch), Param("sid", 21),
                              Param("serial#", 7781)}, Kind::kNoConnection},
      {"1018 nowhere", 1018, {Param("data_source", kNoSuch), Param("session_id", 33)},
       Kind::kNoConnection},
      {"1999 nowhere", 1999, {Param("data_source", kNoSuch), Param("sql", sql)},
       Kind::kNoConnection},
  });
  return steps;
}

// On a fresh lab, in this order: sessions that exist, the same once gone,
// one that never did and a background one.
std::vector<Step> KillSteps(const std::string& lab) {
  const RequestParameter on = Param("data_source", lab);
  // The steps change the lab as they go: the second kill of 21 is refused because the first one
  // removed the session. A lab therefore serves for one pass only, and each thread needs its own.
  return {
      {"kill 21", 1017, {on, Param("sid", 21), Param("serial#", 7781)}, Kind::kKilled},
      {"kill 21 again", 1017, {on, Param("sid", 21), Param("serial#", 7781)},
       Kind::kKillRefused},
      {"kill locked 33", 1018, {on, Param("session_id", 33)}, Kind::kKilled},
      {"kill locked 33 again", 1018, {on, Param("session_id", 33)}, Kind::kKillRefused},
      {"kill 999", 1017, {on, Param("sid", 999), Param("serial#", 1)}, Kind::kKillRefused},
      {"kill locked background 1", 1018, {on, Param("session_id", 1)}, Kind::kKillRefused},
  };
}

const Step kRefusedForward = {"refused forward", 1019, {Param("timeout", 5)},
                              Kind::kForwardRefused, SubServiceKind::kRefuses};
// Every thread tries once: one finds the session, the others find it gone.
const std::vector<RequestParameter> kContested = {
    Param("data_source", "contested"), Param("sid", 108), Param("serial#", 877)};
// Same parameters, two accepted outcomes: the result of the call picks the one it is checked
// against. Both steps copy kContested, which has to stay defined above them, because objects at
// this level of a file are initialised in order of definition.
const Step kContestedKillWon = {"contested kill won", 1017, kContested, Kind::kKilled};
const Step kContestedKillLost = {"contested kill lost", 1017, kContested, Kind::kKillRefused};

bool Declares(const Dataset& dataset, const std::vector<Field>& fields) {
  return dataset.fields == fields;
}

bool IsText(const Value* value, const std::string& bytes) {
  return value != nullptr && value->kind == Value::kText && value->bytes == bytes;
}

// For 41, the integer 41 and the text "41" both match; a null value matches nothing.
bool IsNumber(const Value* value, int32_t number) {
  // A copied reply carries its integers as text.
  return value != nullptr && ((value->kind == Value::kInteger && value->integer == number) ||
                              IsText(value, std::to_string(number)));
}

const std::vector<Field> kGeneralError = {
    {"error_no", 'I', 255, 4}, {"error_info", 'S', 255, 4}, {"assert", 'S', 255, 4}};

// Empty when outcome is a reply of kind; else what is wrong with it.
std::string LayoutProblem(const Step& step, const CallOutcome& outcome) {
  const auto& datasets = outcome.reply.datasets;
  if (datasets.empty()) return "no data set";
  const Dataset& first = datasets.front();
  // The test for no fields comes first because a remainder by zero is undefined; it also lets the
  // cases below read first.fields.front(). With 3 fields, 66 values make 22 full rows, while 67
  // are refused.
  for (const Dataset& d : datasets) {
    if (d.fields.empty() || d.values.size() % d.fields.size() != 0) return "a row left short";
  }
  // The one row required here is what lets the kKillRefused case follow At(0, 1) without a null
  // check.
  const bool general_error = Declares(first, kGeneralError) && first.RowCount() == 1;
  const size_t logged = outcome.business_log.size();
  if (step.kind != Kind::kForwardRefused && logged != 0) return "a business-log record";
  switch (step.kind) {
    case Kind::kList:
      if (outcome.result != 0 || datasets.size() != 1 || first.fields.size() != 3 ||
          first.RowCount() != 22) {
        return "not the list of 22 functions";
      }
      return "";
    case Kind::kData:
      // Both error layouts are ruled out by shape as well, so an error reply that came with result
      // 0 is not taken for data. The one that starts with error_pathinfo is the sub-service error,
      // which matters for the forwarded step.
      if (outcome.result != 0 || datasets.size() != 1 || general_error ||
          first.fields.front().name == "error_pathinfo") {
        return "not a result set";
      }
      return "";
    case Kind::kTopSql:
      if (outcome.result != 0 || datasets.size() != 3 || datasets[0].name != "SHARABLE_MEMORY" ||
          datasets[1].name != "PHYSICAL_READ" || datasets[2].name != "LOGIC_READ") {
        return "not the three top-SQL data sets";
      }
      return "";
    case Kind::kDeadlock:
      if (outcome.result != 0 || datasets.size() != 1 || first.fields.size() != 11 ||
          first.RowCount() != 3 || !IsNumber(first.At(0, 0), 1) || !IsNumber(first.At(0, 1), 41)) {
        return "not the report of the cycle 41, 57, 63";
      }
      return "";
    case Kind::kNoConnection:
      if (outcome.result != -1 || datasets.size() != 1 || first.fields.size() != 3 ||
          first.fields[1].name != "error_info" || !IsNumber(first.At(0, 0), -1) ||
          !IsText(first.At(0, 1), testing::ConnectionUnavailableText(kNoSuch))) {
        return "not the connection-unavailable reply";
      }
      return "";
    case Kind::kKilled:
      if (outcome.result != 0 || datasets.size() != 1 ||
          !Declares(first, {{"error_no", 'I', 255, 4}, {"error_info", 'S', 255, 4}}) ||
          !IsNumber(first.At(0, 0), 0) || !IsText(first.At(0, 1), Gbk(u8"执行正常")) ||
          first.RowCount() != 1) {
        return "not the success reply";
      }
      return "";
    case Kind::kKillRefused:
      // general_error has to be tested before At(0, 1) is followed. rfind with position 0 can
      // match only at the very start, so this is a prefix test that leaves the number after "ORA-"
      // open.
      if (outcome.result == 0 || !general_error || datasets.size() != 1 ||
          first.At(0, 1)->bytes.rfind(Gbk(u8"执行SQL语句失败[ORA-"), 0) != 0) {
        return "not the statement-failed reply";
      }
      return "";
    case Kind::kForwardRefused: {
      const std::string path = "  -> SubServiceCall(508099)";
      if (outcome.result != 116 || datasets.size() != 1 ||
          !Declares(first, {{"error_pathinfo", 'S', 500, 4}, {"error_no", 'S', 255, 4},
                            {"error_info", 'S', 500, 4}}) ||
          first.RowCount() != 1 || !IsText(first.At(0, 0), path) ||
          !IsNumber(first.At(0, 1), 116) ||
          !IsText(first.At(0, 2), "the sub-service refused the request")) {
        return "not the sub-service error reply of 116";
      }
      if (logged != 1 || outcome.business_log[0].path != path ||
          outcome.business_log[0].error_no != 116 ||
          outcome.business_log[0].system_error_no != -1) {
        return std::to_string(logged) + " business-log records, not the one of 116";
      }
      return "";
    }
  }
  return "unknown kind";
}

// What the calls of one thread found wrong, and what they obtained.
struct Tally {
  std::vector<std::string> problems;
  int calls = 0;
  int connections_obtained = 0;
  int connections_returned = 0;
  int contested_kills_won = 0;

  // Files one call and notes its ledger, layout and comparison problems together instead of
  // stopping at the first. alone is null where no kept reply exists: in the first pass, for the
  // refused forward, and for the contested kill, whose outcome depends on which thread comes
  // first.
  void Check(const Step& step, const CallOutcome& outcome, const CallOutcome* alone) {
    ++calls;
    connections_obtained += outcome.ledger.ObtainedCount("connection");
    connections_returned += outcome.ledger.ReturnedCount("connection");
    for (const std::string& p : outcome.ledger.Problems()) problems.push_back(step.name + ": " + p);
    std::string layout = LayoutProblem(step, outcome);
    if (!layout.empty()) problems.push_back(step.name + ": " + layout);
    if (alone != nullptr && (outcome.result != alone->result || !(outcome.reply == alone->reply))) {
      problems.push_back(step.name + ": not the reply it gets when called alone");
    }
  }
};

// Alone in its binary: the plug-in's business-log cache must still be empty.
TEST(ConcurrentCallsTest, SixteenThreadsGetTheRepliesTheyGetAloneAndGiveEverythingBack) {
  // The threads use kill labs 0 to 15 and the calls made alone use 16, hence one more than
  // kThreads.
  const LabHost host(kThreads + 1);
  ASSERT_TRUE(host.started());

  // Every reply as a call alone gets it; the kills on a lab no thread uses.
  // No forwarded call fails here, so the business log is first found below.
  const std::vector<Step> reads = ReadSteps();
  const std::vector<Step> kills_alone = KillSteps(LabHost::KillLab(kThreads));
  std::vector<CallOutcome> read_alone, kill_alone;
  Tally alone;
  for (const Step& step : reads) {
    read_alone.push_back(host.Call(step.function_id, step.parameters, step.sub_service));
    alone.Check(step, read_alone.back(), nullptr);
  }
  for (const Step& step : kills_alone) {
    kill_alone.push_back(host.Call(step.function_id, step.parameters, step.sub_service));
    alone.Check(step, kill_alone.back(), nullptr);
  }
  // Stops here if a call made alone is already wrong, since its reply is the standard for the
  // threads.
  ASSERT_EQ(std::vector<std::string>(), alone.problems);

  // Nothing holds a thread before the gate: all of them arrive.
  testing::Gate gate(kThreads, std::chrono::seconds(60));
  // Sized before a thread starts, so that no element moves while a thread holds a reference to its
  // own. No lock is needed, as each thread writes to one element.
  std::vector<Tally> tallies(kThreads);
  std::vector<std::thread> threads;
  auto out = std::make_unique<StdoutCapture>();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Tally& tally = tallies[t];
      const std::vector<Step> kills = KillSteps(LabHost::KillLab(t));
      auto run = [&](const Step& step, const CallOutcome* expected) {
        tally.Check(step, host.Call(step.function_id, step.parameters, step.sub_service),
                    expected);
      };
      EXPECT_TRUE(gate.ArriveAndWait());
      // The first call past the gate is a failing forward, so the threads race for the first
      // look-up of the business log.
      run(kRefusedForward, nullptr);
      // Called without run, as the result has to be known before the expected kind can be chosen.
      const CallOutcome contested = host.Call(1017, kContested);
      tally.contested_kills_won += contested.result == 0;
      tally.Check(contested.result == 0 ? kContestedKillWon : kContestedKillLost, contested,
                  nullptr);
      // Declared outside the rounds, so each kill runs once per thread. The six fall at i = 4, 9,
      // 14, 19, 24 and 29 of the first round, in the order KillSteps needs; the second round adds
      // none.
      size_t next_kill = 0;
      for (int round = 0; round < kRounds; ++round) {
        // Of the 40 steps, thread 0 begins at step 0, thread 1 at 3 and thread 14 at 42 % 40 = 2;
        // no two of the 16 threads share a start.
        for (size_t i = 0; i < reads.size(); ++i) {
          // Each thread starts elsewhere in the list, so all functions overlap.
          const size_t r = (i + 3 * t) % reads.size();
          run(reads[r], &read_alone[r]);
          if (i % 5 == 4 && next_kill < kills.size()) {
            run(kills[next_kill], &kill_alone[next_kill]);
            ++next_kill;
          }
          if (i % 7 == 6) run(kRefusedForward, nullptr);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Read after the join, with the capture ended before the checks below, so that their messages
  // reach the real output.
  const std::string printed = out->Text();
  out.reset();

  EXPECT_EQ("", printed) << "the business log went to standard output";
  int calls = 0, obtained = 0, returned = 0, won = 0;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(std::vector<std::string>(), tallies[t].problems) << "thread " << t;
    calls += tallies[t].calls;
    obtained += tallies[t].connections_obtained;
    returned += tallies[t].connections_returned;
    won += tallies[t].contested_kills_won;
  }
  EXPECT_EQ(1, won) << "one kill of the contested session succeeds, the others find it gone";
  EXPECT_EQ(obtained, returned);
  // Equal totals would also hold at zero. A thread makes 80 read calls, 6 kills, 1 contested kill
  // and 11 refused forwards, 98 in all; over 16 threads that is 1568, so more than 784 connections
  // are required.
  EXPECT_GT(obtained, calls / 2);
  std::printf("%d calls on %d threads, %d connections obtained and given back\n", calls,
              kThreads, obtained);
}

}  // namespace
}  // namespace dovin::robustness
