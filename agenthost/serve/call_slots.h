#ifndef AGENTHOST_SERVE_CALL_SLOTS_H_
#define AGENTHOST_SERVE_CALL_SLOTS_H_

#include <condition_variable>
#include <mutex>

namespace agenthost {

// At most a fixed number of plug-in calls at once, however many
// connections ask: the rest wait for a slot. Safe from any thread.
class CallSlots {
 public:
  explicit CallSlots(int slots) : free_(slots) {}

  // Holds a slot for its lifetime.
  class Held {
   public:
    explicit Held(CallSlots* slots) : slots_(slots) { slots_->Take(); }
    ~Held() { slots_->Give(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    CallSlots* slots_;
  };

 private:
  void Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    freed_.wait(lock, [this] { return free_ > 0; });
    --free_;
  }
  void Give() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++free_;
    }
    freed_.notify_one();
  }

  std::mutex mutex_;
  std::condition_variable freed_;
  int free_;
};

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_CALL_SLOTS_H_
