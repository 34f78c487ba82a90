#ifndef AGENTHOST_SERVE_COLLECTOR_H_
#define AGENTHOST_SERVE_COLLECTOR_H_

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "agenthost/serve/serve_host.h"
#include "agenthost/serve/source_figures.h"

namespace agenthost {

// The figures of every data source, collected once per interval on a
// thread of its own and shared by every scrape and by the console, so that
// what the database is asked does not grow with the number of readers. A
// data source whose collection fails keeps its last figures, marked stale.
// The collections of the last hour are kept as a history. Safe from any
// thread.
class Collector {
 public:
  static constexpr int kHistorySeconds = 3600;

  struct Reading {
    std::string data_source;
    bool success = false;  // this collection gave the figures
    bool has_figures = false;  // false until a collection has given figures
    SourceFigures figures;  // the last that a collection gave
  };
  struct Collection {
    double time = 0;  // Unix seconds when it was taken
    std::chrono::steady_clock::time_point taken;
    std::vector<Reading> readings;  // in the order of the configuration
  };

  // Collects once before it returns, then every interval_seconds.
  Collector(ServeHost* host, int interval_seconds);
  ~Collector();

  int interval_seconds() const { return interval_seconds_; }
  Collection Latest() const;
  // The collections of the last hour, oldest first.
  std::deque<Collection> History() const;

 private:
  void CollectOnce();
  void Run();

  ServeHost* const host_;
  const int interval_seconds_;
  mutable std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::deque<Collection> history_;  // the last is the latest
  std::thread thread_;
};

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_COLLECTOR_H_
