/*
 * Turns the text of the pace options into numbers and runs one workload thread for each configured
 * lab. Start opens all the labs before it creates a thread, and each thread reports into its own
 * slot of failures_. The threads share stop_, which ends them early. Finish joins them before it
 * reads the slots, so the slots need no lock.
 */
#include "agenthost/command/lab_workloads.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "agenthost/workload/workload.h"

namespace agenthost {
namespace {

constexpr double kFastestSpeed = 100000;

bool ReadNumber(const std::string& text, double* number) {
  char* end = nullptr;
  errno = 0;
  *number = std::strtod(text.c_str(), &end);
  // Refuses empty text, trailing characters as in "5x", overflow such as 1e400, and inf and nan,
  // which strtod itself accepts.
  return errno == 0 && end != text.c_str() && *end == '\0' && std::isfinite(*number);
}

}  // namespace

bool ReadPaceOption(const std::string& name, const std::string& value, WorkloadPace* pace,
                    std::string* error) {
  if (name == "--seed") {
    char* end = nullptr;
    errno = 0;
    const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
    // strtoull would turn "-1" into 18446744073709551615, so a leading minus is refused here;
    // empty text would otherwise pass as 0.
    if (errno == 0 && !value.empty() && value[0] != '-' && *end == '\0') {
      pace->seed = seed;
      return true;
    }
    *error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'";
    return false;
  }
  double number = 0;
  if (name == "--speed") {
    if (ReadNumber(value, &number) && number >= 0 && number <= kFastestSpeed) {
      pace->speed = number;
      return true;
    }
    *error = "--speed needs instance seconds per second from 0 (as fast as it can) to 100000, "
             "not '" + value + "'";
    return false;
  }
  // Any other name is read as --seconds. 0 is refused because in WorkloadPace it means no limit;
  // 2.9 becomes 2.
  if (ReadNumber(value, &number) && number >= 1 && number <= 1e9) {
    pace->seconds = std::floor(number);
    return true;
  }
  *error = "--seconds needs a number of instance seconds from 1, not '" + value + "'";
  return false;
}

LabWorkloads::~LabWorkloads() {
  std::string ignored;
  // Destroying a std::thread that is still joinable ends the process, so the threads are joined
  // here. After an earlier Finish there is nothing left to join.
  Finish(true, &ignored);
}

bool LabWorkloads::Start(const Configuration& config, const WorkloadPace& pace,
                         std::string* error) {
  std::vector<std::unique_ptr<Workload>> workloads;
  for (const auto& [name, path] : config.data_sources()) {
    // Opening the lab makes it when it is missing and checks it.
    if (workloads.emplace_back(Workload::Open(path, pace.seed, config.lab(), error)) == nullptr) {
      *error = "no workload on the lab of data source " + name + ": " + *error;
      return false;
    }
  }
  // The threads take no stop signals; the command's own thread handles them.
  sigset_t signals, previous;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // A new thread inherits its creator's mask, so the block must be in place before the loop.
  pthread_sigmask(SIG_BLOCK, &signals, &previous);
  // Sized before the first thread starts, because each thread keeps a pointer to its element and a
  // later resize could move it.
  failures_.assign(workloads.size(), "");
  for (size_t i = 0; i < workloads.size(); ++i) {
    threads_.emplace_back([this, i, pace, workload = std::shared_ptr<Workload>(
                                              std::move(workloads[i]))] {
      workload->Run(pace.speed, stop_, &failures_[i], pace.seconds);
    });
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return true;
}

bool LabWorkloads::Finish(bool stop, std::string* error) {
  if (stop) RequestStop();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  bool failed = false;
  for (const std::string& failure : failures_) {
    if (failure.empty()) continue;
    *error = failure;
    failed = true;
  }
  failures_.clear();
  return !failed;
}

}  // namespace agenthost
