// Figures of agenthost serve over time and against one process per call:
//   agenthost_serve_bench soak [CALLS]        resident memory after the first
//                                             1,000 calls and at the end
//   agenthost_serve_bench throughput [CALLS]  calls of 1011 per processor-second
//                                             through serve and through call
// It prints what it measures and passes or fails on nothing but errors.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "agenthost/serve/tests/serve_process.h"

extern char** environ;

namespace agenthost {
namespace {

constexpr int kSoakClients = 8;
constexpr long kFirstCalls = 1000;

struct Folder {
  Folder() {
    char pattern[] = "/tmp/agenthost-bench-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

std::unique_ptr<ServeProcess> StartServer(const Folder& folder, const std::string& config) {
  std::ofstream(config) << "[data_sources]\nagentsvr = lab.db\n";
  std::string error;
  std::unique_ptr<ServeProcess> server = ServeProcess::Start(
      AGENTHOST_EXECUTABLE, {"--config", config, "--library", AGENTHOST_BUILT_PLUGIN},
      folder.path, &error);
  if (server == nullptr) std::fprintf(stderr, "%s\n", error.c_str());
  return server;
}

double SelfProcessorSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ChildrenProcessorSeconds() {
  rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int Soak(long calls) {
  Folder folder;
  std::unique_ptr<ServeProcess> server = StartServer(folder, folder.path + "/agenthost.ini");
  if (server == nullptr) return 1;
  const char* const kMix[][2] = {{"1011", "{}"},
                                 {"1016", "{}"},
                                 {"1004", "{}"},
                                 {"1003", "{}"},
                                 {"1020", "{}"},
                                 {"1999", R"({"sql": "select sid from v$session"})"},
                                 {"1011", R"({"data_source": "elsewhere"})"}};
  const size_t mix = sizeof kMix / sizeof kMix[0];
  std::atomic<long> next{0}, failed{0};
  std::atomic<long> first_rss{-1};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> clients;
  for (int c = 0; c < kSoakClients; ++c) {
    clients.emplace_back([&] {
      const std::unique_ptr<httplib::Client> client = server->Client();
      for (long n = next++; n < calls; n = next++) {
        const auto& call = kMix[n % mix];
        const httplib::Result reply =
            client->Post((std::string("/api/call/") + call[0]).c_str(), call[1], "application/json");
        if (!reply || reply->status != 200) ++failed;
        if (n == kFirstCalls - 1) first_rss = ResidentKilobytes(server->pid());
        if (n > 0 && n % 20000 == 0) {
          std::printf("  after %6ld calls: resident %ld kB\n", n, ResidentKilobytes(server->pid()));
          std::fflush(stdout);
        }
      }
    });
  }
  for (std::thread& client : clients) client.join();
  const long last_rss = ResidentKilobytes(server->pid());
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  const int status = server->Stop();
  std::printf("soak: %ld calls by %d clients in %.1f s (%.0f calls/s), %ld failed\n", calls,
              kSoakClients, seconds.count(), calls / seconds.count(), failed.load());
  std::printf("resident after %ld calls: %ld kB\n", kFirstCalls, first_rss.load());
  std::printf("resident after %ld calls: %ld kB (growth %+ld kB, %+.1f%%)\n", calls, last_rss,
              last_rss - first_rss, 100.0 * (last_rss - first_rss) / first_rss);
  return failed == 0 && status == 0 ? 0 : 1;
}

int RunCallProcess(const std::string& lab) {
  std::vector<std::string> words = {AGENTHOST_EXECUTABLE, "--library", AGENTHOST_BUILT_PLUGIN,
                                    "--json", "call", "1011"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string variable = "AGENTHOST_LAB=" + lab;
  std::vector<char*> envp = {variable.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Throughput(long calls) {
  Folder folder;
  std::unique_ptr<ServeProcess> server = StartServer(folder, folder.path + "/agenthost.ini");
  if (server == nullptr) return 1;
  const std::unique_ptr<httplib::Client> client = server->Client();
  long failed = 0;
  for (int warm = 0; warm < 50; ++warm) client->Post("/api/call/1011", "{}", "application/json");
  double server_cpu = ProcessorSeconds(server->pid());
  double client_cpu = SelfProcessorSeconds();
  auto start = std::chrono::steady_clock::now();
  for (long n = 0; n < calls; ++n) {
    const httplib::Result reply = client->Post("/api/call/1011", "{}", "application/json");
    if (!reply || reply->status != 200) ++failed;
  }
  const std::chrono::duration<double> serve_wall = std::chrono::steady_clock::now() - start;
  server_cpu = ProcessorSeconds(server->pid()) - server_cpu;
  client_cpu = SelfProcessorSeconds() - client_cpu;
  server->Stop();

  // The same calls, each by a process of its own, one after another.
  const long processes = calls / 10 > 0 ? calls / 10 : 1;
  const std::string lab = folder.path + "/lab.db";
  RunCallProcess(lab);
  double children_cpu = ChildrenProcessorSeconds();
  start = std::chrono::steady_clock::now();
  for (long n = 0; n < processes; ++n) failed += RunCallProcess(lab) != 0;
  const std::chrono::duration<double> call_wall = std::chrono::steady_clock::now() - start;
  children_cpu = ChildrenProcessorSeconds() - children_cpu;

  const double serve_rate = calls / (server_cpu + client_cpu);
  const double call_rate = processes / children_cpu;
  std::printf("serve: %ld calls of 1011 in %.2f s by one client; processor %.2f s (server %.2f, "
              "client %.2f): %.0f calls per processor-second\n",
              calls, serve_wall.count(), server_cpu + client_cpu, server_cpu, client_cpu,
              serve_rate);
  std::printf("call:  %ld processes of agenthost call 1011 in %.2f s; processor %.2f s: %.0f "
              "calls per processor-second\n",
              processes, call_wall.count(), children_cpu, call_rate);
  std::printf("ratio serve / call, calls per processor-second: %.1f\n", serve_rate / call_rate);
  std::printf("ratio serve / call, calls per second of one client: %.1f\n",
              (calls / serve_wall.count()) / (processes / call_wall.count()));
  return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace agenthost

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  const long calls = argc > 2 ? std::atol(argv[2]) : 0;
  if (what == "soak") return agenthost::Soak(calls > 0 ? calls : 100000);
  if (what == "throughput") return agenthost::Throughput(calls > 0 ? calls : 5000);
  std::fprintf(stderr, "usage: agenthost_serve_bench soak|throughput [CALLS]\n");
  return 2;
}
