// The library's allocation-failure build, loaded as a host loads the
// plug-in: every function it registers runs on the test doubles in each of
// its main paths with its N-th allocation failing, and with every one from
// the N-th on, for N = 1, 2, ... until the call completes without one.
// Whatever fails, the call ends in its failure reply and result, gives back
// every host object exactly once, and the next call answers as always.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/plugin_abi.h"
#include "host/plugin_environment.h"
#include "robustness/allocation_control.h"
#include "robustness/fault_host.h"
#include "robustness/loaded_library.h"
#include "testing/expected_replies.h"
#include "testing/fake_host.h"
#include "testing/gbk.h"
#include "testing/memory_writer.h"
#include "testing/pending_error.h"
#include "testing/table_reader.h"
#include "testing/test_data_source.h"

namespace dovin::robustness {
namespace {

using testing::Gbk;

class ArgsSection : public ConfigSection {
 public:
  const char* GetValue(const char* key) override {
    return std::strcmp(key, "default_data_source") == 0 ? testing::kTestDefaultDataSource
                                                         : nullptr;
  }
};

class Environment : public PluginEnvironment {
 public:
  ConfigSection* GetSection(const char* name) override {
    return std::strcmp(name, "args") == 0 ? &args_ : nullptr;
  }

 private:
  ArgsSection args_;
};

// The library loaded once, initialised under allocation failure first.
struct Library {
  std::unique_ptr<LoadedLibrary> loaded;
  std::string load_error;
  FailAllocationsFunction fail = nullptr;
  AllocationCountFunction count = nullptr;
  std::vector<AgentFunctionInfo> functions;
  // Of OnInit under failure: how often a failure struck, and what it kept.
  int init_failures = 0;
  std::vector<std::string> init_faults;
};

// OnInit with its N-th allocation failing, N = 1, 2, ..., until it completes:
// until then the host must find no function at all.
void InitialiseUnderFailure(Library* library) {
  const auto on_init = library->loaded->Find<OnInitFunction>("OnInit");
  const auto get_info =
      library->loaded->Find<GetAgentFunctionInfoFunction>("GetAgentFunctionInfo");
  if (on_init == nullptr || get_info == nullptr) {
    library->init_faults.push_back("OnInit or GetAgentFunctionInfo not exported");
    return;
  }
  Environment environment;
  for (long n = 1;; ++n) {
    library->fail(n, 0);
    on_init(nullptr, &environment, nullptr);
    const long allocations = library->count();
    library->fail(0, 0);
    AgentFunctionInfo info{};
    const bool registered = get_info(0, &info) == 1;
    if (allocations < n) break;
    ++library->init_failures;
    if (registered) {
      library->init_faults.push_back("allocation " + std::to_string(n) + " failed, yet kept");
    }
  }
  AgentFunctionInfo info{};
  for (uint32_t i = 0; get_info(i, &info) == 1; ++i) library->functions.push_back(info);
}

const Library& TheLibrary() {
  static const Library* library = [] {
    auto* made = new Library;
    made->loaded = LoadedLibrary::Open(DOVIN_ALLOCATION_TEST_LIBRARY, &made->load_error);
    if (made->loaded == nullptr) return made;
    made->fail = made->loaded->Find<FailAllocationsFunction>(kFailAllocationsName);
    made->count = made->loaded->Find<AllocationCountFunction>(kAllocationCountName);
    if (made->fail == nullptr || made->count == nullptr) {
      made->load_error = "the allocation control is not exported";
      return made;
    }
    InitialiseUnderFailure(made);
    return made;
  }();
  return *library;
}

// The library keeps the first business log it finds for good.
testing::RecordingBusinessLog* BusinessLog() {
  static auto* log = new testing::RecordingBusinessLog;
  return log;
}

// Enough for every function: the session functions, the client's query and
// the forwarded call all find what they read.
const std::vector<testing::Param> kRequest = {
    {"data_source", kNamedDataSource}, {"sql", "select * from t"}, {"sid", 42},
    {"serial#", 7}, {"session_id", 42}, {"timeout", 30}};

struct Path {
  const char* name;
  Fault fault;
};

// Healthy, the waiters make two deadlocks and the sub-service answers.
const std::vector<Path>& MainPaths() {
  static const std::vector<Path> paths = {{"Success", nullptr},
                                          {"NoConnection", NoConnection()},
                                          {"QueryFails", QueryFails(0)},
                                          {"DetailQueryFails", QueryFails(1)},
                                          {"SubServiceTimesOut", SyncCallGives(-2)}};
  return paths;
}

struct Outcome {
  int32_t result;
  Calls reply;
  long allocations;
};

// One call with allocations failing from fail_at on (0: none); checks that
// every host object went back exactly once.
Outcome Call(const Library& library, const AgentFunctionInfo& function, const Path& path,
            long fail_at, bool persistent) {
  testing::FakeCallContext host;
  MakeHealthy(&host);
  if (path.fault) path.fault(&host);
  host.business_log = BusinessLog();
  testing::TableReader request(testing::RequestTable(kRequest));
  request.SetPacket("packed request");
  testing::MemoryWriter reply;

  testing::SetPendingSystemError(0);
  library.fail(fail_at, persistent ? 1 : 0);
  const int32_t result = function.entry_point(&host, &request, &reply);
  const long allocations = library.count();
  library.fail(0, 0);

  EXPECT_TRUE(host.ledger.Balanced());
  EXPECT_EQ(0, request.given_back());
  EXPECT_EQ(0, host.incoming.released());
  for (const auto& sent : host.created) EXPECT_EQ(0, sent->released());
  return {result, reply.calls(), allocations};
}

// What a call that broke off on exhausted memory answers.
Outcome BrokenOff(const AgentFunctionInfo& function) {
  const std::string failure = Gbk(u8"内存不足");
  if (function.function_id == 1019) {
    return {114, testing::SubServiceErrorReply("->mf_CustomSqlExec()", 114, failure), 0};
  }
  return {-1, testing::GeneralErrorReply(failure), 0};
}

TEST(AllocationFailure, OnInitKeepsNothingUntilItCompletes) {
  const Library& library = TheLibrary();
  ASSERT_NE(library.loaded, nullptr) << library.load_error;
  EXPECT_EQ(library.init_faults, std::vector<std::string>());
  // The registry and the default data source are on the heap.
  EXPECT_GT(library.init_failures, 0);
  EXPECT_EQ(library.functions.size(), 22u);
}

TEST(AllocationFailure, EveryFailingAllocationEndsInTheFailureReplyAndGivesEverythingBack) {
  const Library& library = TheLibrary();
  ASSERT_NE(library.loaded, nullptr) << library.load_error;
  ASSERT_FALSE(library.functions.empty());
  int failures_struck = 0;
  for (const AgentFunctionInfo& function : library.functions) {
    for (const Path& path : MainPaths()) {
      for (bool persistent : {false, true}) {
        SCOPED_TRACE(std::string(function.caption) + " " + path.name +
                     (persistent ? " from the N-th allocation on" : " at the N-th allocation"));
        const Outcome normal = Call(library, function, path, 0, false);
        for (long n = 1;; ++n) {
          SCOPED_TRACE("N = " + std::to_string(n));
          const Outcome failed = Call(library, function, path, n, persistent);
          if (failed.allocations < n) {
            EXPECT_EQ(failed.result, normal.result);
            EXPECT_EQ(failed.reply, normal.reply);
            break;
          }
          ++failures_struck;
          const Outcome expected = BrokenOff(function);
          EXPECT_EQ(failed.result, expected.result);
          EXPECT_EQ(SentReply(failed.reply), expected.reply);
          const Outcome again = Call(library, function, path, 0, false);
          EXPECT_EQ(again.result, normal.result);
          EXPECT_EQ(again.reply, normal.reply);
          if (::testing::Test::HasFailure()) return;  // the first broken case says enough
        }
      }
    }
  }
  // The deadlock search at least builds its graph on the heap.
  EXPECT_GT(failures_struck, 0);
}

}  // namespace
}  // namespace dovin::robustness
