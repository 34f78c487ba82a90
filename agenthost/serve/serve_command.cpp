#include "agenthost/serve/serve_command.h"

#include <pthread.h>
#include <sqlite3.h>
#include <unistd.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "agenthost/serve/collector.h"
#include "agenthost/serve/http_server.h"
#include "agenthost/serve/serve_host.h"
#include "agenthost/serve/serve_options.h"
#include "agenthost/text/command_line.h"

namespace agenthost {

int RunServe(int argc, char** argv) {
  ServeOptions options;
  if (const std::optional<int> status =
          StartCommand(argc, argv, ParseServeOptions, kServeUsage, &options)) {
    return *status;
  }
  // Blocked before any thread starts, so that every thread inherits the mask
  // and only the watcher below takes the signals.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  // SQLite counts every allocation under one mutex that all threads share;
  // the server's threads would queue on it. Only before SQLite starts.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

  std::string error;
  std::unique_ptr<ServeHost> host =
      ServeHost::Start(options.config, options.library, options.threads, &error);
  if (host == nullptr) return Fail(kBadInput, error);
  for (const std::string& warning : host->config().Warnings()) {
    std::cerr << "agenthost: warning: " << options.config << ": " << warning << '\n';
  }
  {
    const Collector collector(host.get(), host->settings().collect_interval_s);
    HttpServer server(host.get(), &collector);
    if (!server.Bind(options.host, options.port, &error)) return Fail(kFailed, error);
    std::atomic<bool> run_returned{false};
    std::thread watcher([&server, &stop_signals, &run_returned] {
      int signal = 0;
      sigwait(&stop_signals, &signal);
      // A signal that comes before the server serves (as soon as the URL is
      // printed) would be lost: the HTTP library's stop does nothing then.
      while (!server.Serving() && !run_returned) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      server.Stop();
    });
    std::cout << "agenthost serve: " << host->plugin().functions().size()
              << " functions of " << host->plugin().path() << "\nopen " << server.StartUrl()
              << std::endl;
    const bool served = server.Run();
    run_returned = true;
    if (!served) kill(getpid(), SIGTERM);  // lets the watcher go
    watcher.join();
    if (!served) return Fail(kFailed, "the server stopped unexpectedly");
  }
  std::cout << "agenthost serve: stopped" << std::endl;
  return 0;
}

}  // namespace agenthost
