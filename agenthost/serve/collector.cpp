/*
 * Collects figures from every configured data source at intervals and keeps them as a bounded
 * history. The constructor takes the first collection itself and only then starts the thread that
 * runs the later ones, so Latest always finds an entry. The mutex guards the history and the stop
 * flag but is not held while sources are queried.
 */
#include "agenthost/serve/collector.h"

namespace agenthost {

Collector::Collector(ServeHost* host, int interval_seconds)
    : host_(host), interval_seconds_(interval_seconds) {
  CollectOnce();
  thread_ = std::thread(&Collector::Run, this);
}

Collector::~Collector() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
}

Collector::Collection Collector::Latest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return history_.back();
}

std::deque<Collector::Collection> Collector::History() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return history_;
}

void Collector::CollectOnce() {
  Collection collection;
  const Collection* previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Appending to a deque leaves this pointer valid, but trimming may not, so it is used only
    // before the trim at the end.
    if (!history_.empty()) previous = &history_.back();
  }
  size_t index = 0;
  for (const auto& [source, lab] : host_->config().data_sources()) {
    Reading reading;
    reading.data_source = source;
    SourceFigures figures;
    reading.success = CollectSourceFigures(host_, source, &figures);
    if (reading.success) {
      reading.figures = std::move(figures);
      reading.has_figures = true;
    } else if (previous != nullptr && index < previous->readings.size()) {
      // Only this thread changes the history, so the previous one stays.
      reading.figures = previous->readings[index].figures;
      reading.has_figures = previous->readings[index].has_figures;
    }
    collection.readings.push_back(std::move(reading));
    ++index;
  }
  collection.taken = std::chrono::steady_clock::now();
  collection.time = std::chrono::duration<double>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
  std::lock_guard<std::mutex> lock(mutex_);
  history_.push_back(std::move(collection));
  // With an interval of 60 this keeps 61 collections, whose first and last lie about an hour
  // apart.
  const size_t kept = kHistorySeconds / interval_seconds_ + 1;
  while (history_.size() > kept) history_.pop_front();
}

void Collector::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_.wait_for(lock, std::chrono::seconds(interval_seconds_),
                         [this] { return stopping_; })) {
    // CollectOnce locks the mutex itself, so holding it here would deadlock.
    lock.unlock();
    CollectOnce();
    lock.lock();
  }
}

}  // namespace agenthost
