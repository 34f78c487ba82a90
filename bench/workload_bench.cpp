// What the living lab costs: the writes that the workload sustains, flat
// out, and the time of a 1011 call on a quiet lab against the same call
// while the workload runs at a given speed.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "agenthost/calls/call_runner.h"
#include "agenthost/calls/config_environment.h"
#include "agenthost/calls/configuration.h"
#include "agenthost/calls/data_sources.h"
#include "agenthost/calls/plugin_library.h"
#include "agenthost/calls/sub_service.h"
#include "agenthost/lab/lab_database.h"
#include "agenthost/records/request_builder.h"
#include "agenthost/test_support/test_support.h"
#include "agenthost/workload/workload.h"

namespace agenthost {
namespace {


// A fresh lab in a folder of its own, as data source agentsvr.
struct BenchLab {
  BenchLab() {
    path = folder.Write("host.ini", "[data_sources]\nagentsvr = lab.db\n");
    std::string error;
    if (!Configuration::Load(path, &config, &error)) throw std::runtime_error(error);
    lab = folder.path() + "/lab.db";
    if (!LabDatabase::Reset(lab, false, LabSettings(), &error)) throw std::runtime_error(error);
  }
  ScratchFolder folder;
  std::string path;
  std::string lab;
  Configuration config;
};

std::unique_ptr<Workload> StartWorkload(const BenchLab& lab, benchmark::State& state) {
  std::string error;
  std::unique_ptr<Workload> workload = Workload::Open(lab.lab, 1, LabSettings(), &error);
  if (workload == nullptr) state.SkipWithError(error.c_str());
  return workload;
}

// One instance second per iteration, as fast as the lab takes them.
void BM_WorkloadFlatOut(benchmark::State& state) {
  BenchLab lab;
  std::unique_ptr<Workload> workload = StartWorkload(lab, state);
  if (workload == nullptr) return;
  const uint64_t statements = workload->statements();
  std::string error;
  for (auto _ : state) {
    if (!workload->AdvanceTo(workload->now() + 1, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["instance_s/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["statements/s"] = benchmark::Counter(
      static_cast<double>(workload->statements() - statements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorkloadFlatOut)->Unit(benchmark::kMillisecond)->MinTime(3);

// 1011 through the plug-in; the argument is the workload's speed beside it
// (0: none, the quiet lab).
void BM_SessionCall(benchmark::State& state) {
  BenchLab lab;
  ConfigEnvironment environment(lab.config);
  std::string error;
  std::unique_ptr<PluginLibrary> plugin = PluginLibrary::Load(PluginPath(), &environment, &error);
  DataSources data_sources;
  if (plugin == nullptr || !data_sources.Open(lab.config, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  SubService sub_service(lab.config.sub_service(), &data_sources);
  const HostServices services{&data_sources, &sub_service, lab.config.business_log()};
  RecordSet request;
  BuildRequest({}, &request, &error);
  const AgentFunctionEntry* sessions = plugin->Find(1011);

  std::atomic<bool> stop{false};
  std::string failure;
  std::unique_ptr<Workload> workload;
  std::thread beside;
  if (state.range(0) > 0) {
    workload = StartWorkload(lab, state);
    if (workload == nullptr) return;
    beside = std::thread([&] { workload->Run(static_cast<double>(state.range(0)), stop, &failure); });
  }
  for (auto _ : state) {
    const CallOutcome outcome = RunCall(*plugin, *sessions, services, request);
    if (outcome.result != 0) state.SkipWithError("1011 failed");
    benchmark::DoNotOptimize(outcome.reply);
  }
  stop = true;
  if (beside.joinable()) beside.join();
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  if (workload) state.counters["instance_s"] = workload->now();
}
BENCHMARK(BM_SessionCall)->ArgName("speed")->Arg(0)->Arg(20)->Arg(200)
    ->Unit(benchmark::kMicrosecond)->MinTime(3)->UseRealTime();

}  // namespace
}  // namespace agenthost

BENCHMARK_MAIN();
