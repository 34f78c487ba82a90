// Figures of agenthost serve over time and against one process per call:
//   agenthost_serve_bench soak [CALLS]        resident memory after the first
//                                             1,000 calls and at the end
//   agenthost_serve_bench throughput [SECONDS [AGENTHOST PLUGIN]]
//       calls of 1011 and 1003 per processor-second through serve (1, 16, 64
//       keep-alive clients, 16 with a connection per call) and through a
//       process per call, SECONDS for each figure; every reply checked against
//       what call --json prints; then scrapes of /metrics by 16 scrapers
// It prints what it measures and passes or fails on nothing but errors.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "agenthost/serve/tests/serve_process.h"

extern char** environ;

namespace agenthost {
namespace {

// The soak's client threads, and the number of calls after which its first memory reading is
// taken; the report quotes both.
constexpr int kSoakClients = 8;
constexpr long kFirstCalls = 1000;

// Scratch directory that lives as long as the object. The server started in it is declared after
// it in Soak and Throughput, so it is destroyed before the directory is removed.
struct Folder {
  Folder() {
    // mkdtemp writes the final name over the X's, so it needs a writable array and not a string
    // literal.
    char pattern[] = "/tmp/agenthost-bench-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

std::unique_ptr<ServeProcess> StartServer(const Folder& folder, const std::string& config) {
  // The temporary stream closes at the end of this statement, so the configuration is on disk
  // before the server that reads it starts.
  std::ofstream(config) << "[data_sources]\nagentsvr = lab.db\n";
  std::string error;
  std::unique_ptr<ServeProcess> server = ServeProcess::Start(
      AGENTHOST_EXECUTABLE, {"--config", config, "--library", AGENTHOST_BUILT_PLUGIN},
      folder.path, &error);
  if (server == nullptr) std::fprintf(stderr, "%s\n", error.c_str());
  return server;
}

// User plus system time of the children waited for so far, in seconds: 1 s 250,000 us user and
// 500,000 us system give 1.75. A child still running adds nothing, and the total never restarts,
// so callers take the difference of two readings.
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
  // The calls are dealt round this table by number. The last entry names a data source that the
  // configuration lacks, so the error path is soaked along with the ordinary ones.
  const char* const kMix[][2] = {{"1011", "{}"},
                                 {"1016", "{}"},
                                 {"1004", "{}"},
                                 {"1003", "{}"},
                                 {"1020", "{}"},
                                 {"1999", R"({"sql": "select sid from v$session"})"},
                                 {"1011", R"({"data_source": "elsewhere"})"}};
  const size_t mix = sizeof kMix / sizeof kMix[0];
  // Shared by all clients: next hands out call numbers, failed counts bad replies, and first_rss
  // stays -1 until call 1,000 has been answered.
  std::atomic<long> next{0}, failed{0};
  std::atomic<long> first_rss{-1};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> clients;
  for (int c = 0; c < kSoakClients; ++c) {
    clients.emplace_back([&] {
      const std::unique_ptr<httplib::Client> client = server->Client();
      // Fetching and incrementing in one atomic step gives a call number to one client alone, so
      // exactly the requested calls are made however the threads interleave. A client stops at the
      // first number past the end.
      for (long n = next++; n < calls; n = next++) {
        const auto& call = kMix[n % mix];
        const httplib::Result reply =
            client->Post((std::string("/api/call/") + call[0]).c_str(), call[1], "application/json");
        // Judges the HTTP exchange alone: a function's own error inside a 200 reply does not count
        // as failed.
        if (!reply || reply->status != 200) ++failed;
        // Numbers start at 0, so n == 999 is the thousandth call, and a single client draws it.
        // Others may still be in flight, which makes this a reading near 1,000 calls rather than
        // at a standstill.
        if (n == kFirstCalls - 1) first_rss = ResidentKilobytes(server->pid());
        if (n > 0 && n % 20000 == 0) {
          std::printf("  after %6ld calls: resident %ld kB\n", n, ResidentKilobytes(server->pid()));
          std::fflush(stdout);
        }
      }
    });
  }
  for (std::thread& client : clients) client.join();
  // Read after the clients have joined but before Stop, while the process still exists to be
  // measured.
  const long last_rss = ResidentKilobytes(server->pid());
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  const int status = server->Stop();
  std::printf("soak: %ld calls by %d clients in %.1f s (%.0f calls/s), %ld failed\n", calls,
              kSoakClients, seconds.count(), calls / seconds.count(), failed.load());
  std::printf("resident after %ld calls: %ld kB\n", kFirstCalls, first_rss.load());
  // Growth is relative to the first reading: from 20,000 kB to 20,500 kB prints +500 kB and +2.5%.
  std::printf("resident after %ld calls: %ld kB (growth %+ld kB, %+.1f%%)\n", calls, last_rss,
              last_rss - first_rss, 100.0 * (last_rss - first_rss) / first_rss);
  // Memory growth does not affect the exit status; failed calls or a server that stops with a
  // nonzero status do.
  return failed == 0 && status == 0 ? 0 : 1;
}

// Where the programs measured are; another build's may be named on the
// command line, to measure it the same way.
struct Programs {
  std::string agenthost = AGENTHOST_EXECUTABLE;
  std::string library = AGENTHOST_BUILT_PLUGIN;
};

// `agenthost --config CONFIG --json call FUNCTION` as a process: its exit
// status, and its output in *out when given.
int RunCallProcess(const Programs& programs, const std::string& config, const char* function,
                   const std::string& out_path) {
  std::vector<std::string> words = {programs.agenthost, "--config", config, "--library",
                                    programs.library, "--json", "call", function};
  // posix_spawn takes mutable char pointers. These point into words, which must therefore stay
  // alive and unchanged until the spawn returns.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output goes to out_path, truncated so that nothing of a longer earlier reply remains
  // after a shorter one. Standard error stays the benchmark's own.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid;
  // posix_spawn does not search PATH, so the program must be given as a path. It reports failure
  // through its return value, not errno.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status;
  // Besides giving the status, the wait reaps the child, and only then does its processor time
  // enter the sum that ChildrenProcessorSeconds reads.
  waitpid(pid, &status, 0);
  // Death by a signal becomes -1, like a failed spawn, so callers need only test for nonzero.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The reply without its "accounting", laid out as call --json prints it.
std::string AsCallPrints(const std::string& reply) {
  // The ordered type keeps the members in the order received; plain json would sort them and spoil
  // a byte comparison. With exceptions off, malformed text comes back as a discarded value.
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(reply, nullptr, false);
  if (json.is_discarded()) return "not JSON";
  json.erase("accounting");
  // Two-space indent, non-ASCII characters left unescaped, and invalid UTF-8 replaced, where the
  // default handler would throw.
  return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// One measured figure. The rates give 0 rather than divide by zero; 3,000 calls on 1.5 processor
// seconds make 2,000 per CPU-second.
struct Point {
  long calls = 0;
  long wrong = 0;  // failed, or not byte for byte the reference reply
  double seconds = 0;
  double cpu = 0;  // of the process that served them
  double PerCpuSecond() const { return cpu > 0 ? calls / cpu : 0; }
  double PerSecond() const { return seconds > 0 ? calls / seconds : 0; }
};

// Clients that call function for seconds, over keep-alive connections or a
// new connection per call; every reply is compared with reference.
Point LoadServer(const ServeProcess& server, const char* function, int clients, bool keep_alive,
                 double seconds, const std::string& reference) {
  std::atomic<long> calls{0}, wrong{0};
  std::atomic<bool> over{false};
  const std::string path = std::string("/api/call/") + function;
  const double cpu_before = ProcessorSeconds(server.pid());
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&] {
      const std::unique_ptr<httplib::Client> client = server.Client();
      client->set_keep_alive(keep_alive);
      // The flag is looked at between calls, so one in flight at the deadline is finished and
      // counted.
      while (!over) {
        const httplib::Result reply = client->Get(path.c_str());
        // Adds 1 for a bad reply and 0 for a good one; the test for a missing reply comes first
        // because the others dereference it. The body is compared whole, accounting included.
        wrong += !reply || reply->status != 200 || reply->body != reference;
        ++calls;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  over = true;
  for (std::thread& thread : threads) thread.join();
  Point point;
  // Elapsed time is taken after the joins, so it covers the calls that ran past the deadline as
  // well.
  point.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  point.cpu = ProcessorSeconds(server.pid()) - cpu_before;
  point.calls = calls;
  point.wrong = wrong;
  return point;
}

// Runs the processes one after another, never side by side, so its calls per second are those of a
// single caller. The last one may overrun the deadline, and the time is measured again to include
// it.
Point LoadProcesses(const Programs& programs, const std::string& config, const char* function,
                    double seconds, const std::string& out_path, const std::string& reference) {
  Point point;
  const double cpu_before = ChildrenProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
         seconds) {
    // The output is read and compared only when the process exited with 0.
    point.wrong += RunCallProcess(programs, config, function, out_path) != 0 ||
                   Slurp(out_path) != reference;
    ++point.calls;
  }
  point.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  point.cpu = ChildrenProcessorSeconds() - cpu_before;
  return point;
}

// Scrapes of /metrics by many scrapers: how long one takes, and how many
// calls the collector made meanwhile.
void MeasureScrapes(const ServeProcess& server, double seconds) {
  // Sums the collector's samples over all their other labels, taking the number after the last
  // space: a line ending in origin="collector"} 12 adds 12. A failed scrape counts as 0.
  const auto collector_calls = [&server] {
    const httplib::Result scrape = server.Stranger()->Get("/metrics");
    long total = 0;
    std::istringstream lines(scrape ? scrape->body : "");
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("agenthost_calls_total{", 0) == 0 &&
          line.find("origin=\"collector\"") != std::string::npos) {
        total += std::atol(line.substr(line.rfind(' ') + 1).c_str());
      }
    }
    return total;
  };
  const long before = collector_calls();
  std::atomic<bool> over{false};
  std::mutex mutex;
  std::vector<double> latencies;
  std::vector<std::thread> scrapers;
  for (int c = 0; c < 16; ++c) {
    scrapers.emplace_back([&] {
      const std::unique_ptr<httplib::Client> client = server.Stranger();
      client->set_keep_alive(true);
      while (!over) {
        const auto start = std::chrono::steady_clock::now();
        const httplib::Result scrape = client->Get("/metrics");
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        // Failed scrapes are left out of the latencies, so a quick refusal cannot lower the
        // median.
        if (!scrape || scrape->status != 200) continue;
        // Taken after the clock has been read, so waiting for another scraper's push is not
        // counted as latency.
        std::lock_guard<std::mutex> lock(mutex);
        latencies.push_back(ms);
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  over = true;
  for (std::thread& scraper : scrapers) scraper.join();
  const long during = collector_calls() - before;
  std::sort(latencies.begin(), latencies.end());
  if (latencies.empty()) return;
  // The sorted list is indexed directly: of 200 scrapes, the median is entry 100, the 99th
  // percentile entry 198 and the longest entry 199.
  std::printf("/metrics: %zu scrapes by 16 scrapers in %.0f s; per scrape median %.2f ms, 99th "
              "percentile %.2f ms, longest %.2f ms; calls by the collector meanwhile: %ld\n",
              latencies.size(), seconds, latencies[latencies.size() / 2],
              latencies[latencies.size() * 99 / 100], latencies.back(), during);
}

int Throughput(double seconds, const Programs& programs) {
  Folder folder;
  const std::string config = folder.path + "/agenthost.ini";
  std::ofstream(config) << "[data_sources]\nagentsvr = lab.db\n";
  const std::string out_path = folder.path + "/call.out";
  std::string error;
  std::unique_ptr<ServeProcess> server = ServeProcess::Start(
      programs.agenthost, {"--config", config, "--library", programs.library}, folder.path,
      &error);
  if (server == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("%u cores online; %.0f s per figure; server processor time from /proc, the "
              "processes' from their rusage\n",
              std::thread::hardware_concurrency(), seconds);
  long wrong = 0;
  for (const char* function : {"1011", "1003"}) {
    // The reference: one call's reply, which must be what call --json prints.
    const httplib::Result first = server->Client()->Get((std::string("/api/call/") + function).c_str());
    if (!first || first->status != 200) return 1;
    RunCallProcess(programs, config, function, out_path);
    const std::string printed = Slurp(out_path);
    // Two references follow from here: the process output for LoadProcesses and the raw reply for
    // LoadServer. This comparison ties them together.
    const bool same = AsCallPrints(first->body) == printed;
    wrong += !same;
    std::printf("\n%s: the reply, less its accounting, %s what call --json prints (%zu bytes)\n",
                function, same ? "is byte for byte" : "DIFFERS FROM", printed.size());

    // Measured before the server loads because its calls per CPU-second are the divisor of their
    // "x the process" column: 2,000 against 50 prints 40.0.
    const Point process = LoadProcesses(programs, config, function, seconds, out_path, printed);
    std::printf("  %-40s %7.0f calls/s %8.0f calls per CPU-second\n", "call, a process per call",
                process.PerSecond(), process.PerCpuSecond());
    wrong += process.wrong;
    // The single client must stay first: its rate is the base for the scaling figure printed with
    // 16 keep-alive clients.
    const struct {
      int clients;
      bool keep_alive;
    } loads[] = {{1, true}, {16, true}, {64, true}, {16, false}};
    double one_client = 0;
    for (const auto& load : loads) {
      const Point point = LoadServer(*server, function, load.clients, load.keep_alive, seconds,
                                     first->body);
      char name[64];
      std::snprintf(name, sizeof name, "serve, %d %s", load.clients,
                    load.keep_alive ? "keep-alive clients" : "clients, a connection per call");
      std::printf("  %-40s %7.0f calls/s %8.0f calls per CPU-second  %5.1f x the process",
                  name, point.PerSecond(), point.PerCpuSecond(),
                  point.PerCpuSecond() / process.PerCpuSecond());
      if (load.clients == 1) one_client = point.PerSecond();
      if (load.clients == 16 && load.keep_alive) {
        std::printf("  %4.1f x one client's calls/s", point.PerSecond() / one_client);
      }
      std::printf("%s\n", point.wrong ? "  SOME REPLIES WRONG" : "");
      wrong += point.wrong;
    }
  }
  std::printf("\n");
  MeasureScrapes(*server, seconds);
  const int status = server->Stop();
  std::printf("%s\n", wrong == 0 ? "every reply was the reference reply"
                                 : "SOME REPLIES DIFFERED OR FAILED");
  return wrong == 0 && status == 0 ? 0 : 1;
}

}  // namespace
}  // namespace agenthost

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  // A missing or unreadable number becomes 0, which selects the defaults below: 100,000 calls or 3
  // seconds.
  const double number = argc > 2 ? std::atof(argv[2]) : 0;
  if (what == "soak") return agenthost::Soak(number > 0 ? static_cast<long>(number) : 100000);
  // Four words are refused, since AGENTHOST must come with its PLUGIN.
  if (what == "throughput" && (argc == 3 || argc == 5 || argc <= 2)) {
    agenthost::Programs programs;
    if (argc == 5) {
      programs.agenthost = argv[3];
      programs.library = argv[4];
    }
    return agenthost::Throughput(number > 0 ? number : 3, programs);
  }
  std::fprintf(stderr,
               "usage: agenthost_serve_bench soak [CALLS]\n"
               "       agenthost_serve_bench throughput [SECONDS [AGENTHOST PLUGIN]]\n");
  return 2;
}
