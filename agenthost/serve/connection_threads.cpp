/*
 * Hands connections to waiting threads and starts a new one only when too few are idle. One mutex
 * guards the queue, the thread list and the idle count.
 */
#include "agenthost/serve/connection_threads.h"

#include <system_error>

namespace agenthost {

void ConnectionThreads::enqueue(std::function<void()> connection) {
  std::unique_lock<std::mutex> lock(mutex_);
  room_.wait(lock, [this] { return waiting_.size() < idle_ || threads_.size() < kMaxThreads; });
  waiting_.push_back(std::move(connection));
  // A woken thread counts as idle until it runs, so the queue is compared with the count: two
  // waiting and one idle need another thread.
  if (waiting_.size() <= idle_) {
    work_.notify_one();
    return;
  }
  try {
    threads_.emplace_back(&ConnectionThreads::Serve, this);
  } catch (const std::system_error&) {
    // No thread now: the connection waits for one of those there are.
  }
}

void ConnectionThreads::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    shutting_down_ = true;
    // Joined outside the lock, which the threads need to finish.
    threads.swap(threads_);
  }
  work_.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void ConnectionThreads::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ++idle_;
    room_.notify_one();
    work_.wait(lock, [this] { return !waiting_.empty() || shutting_down_; });
    --idle_;
    // Reached with an empty queue only at shutdown, so queued connections are served first.
    if (waiting_.empty()) return;
    std::function<void()> connection = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    connection();
    lock.lock();
  }
}

}  // namespace agenthost
