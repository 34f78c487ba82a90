#ifndef DOVIN_TESTING_GATE_H_
#define DOVIN_TESTING_GATE_H_

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace dovin::testing {

// Holds each of count threads until all have arrived, so that what they do
// next races; never longer than the bound, so that code that lets only one
// thread in at a time is slowed, not hung.
class Gate {
 public:
  explicit Gate(int count, std::chrono::milliseconds bound = std::chrono::seconds(2));

  // True when every thread arrived within the bound.
  bool ArriveAndWait();

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  int left_;
  const std::chrono::milliseconds bound_;
};

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_GATE_H_
