/*
 * Drives the whole instance: Open joins a lab writer, a seeded generator and a model loaded from
 * them, AdvanceTo plays seconds in batches, and Run ties AdvanceTo to real time. In a batch every
 * part works on the same model, generator and transaction.
 */
#include "agenthost/workload/workload.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "agenthost/workload/lock_ageing.h"

namespace agenthost {
namespace {

// Seconds of the instance in one transaction at most, so that a reader
// waits for a short one only.
constexpr int kMostSecondsAtOnce = 20;
constexpr auto kTick = std::chrono::milliseconds(100);

}  // namespace

std::unique_ptr<Workload> Workload::Open(const std::string& path, uint64_t seed,
                                         const LabSettings& settings, std::string* error) {
  std::unique_ptr<LabWriter> lab = LabWriter::Open(path, settings, error);
  if (lab == nullptr) return nullptr;
  std::unique_ptr<Workload> workload(new Workload(std::move(lab), seed));
  // Loading is handed the generator before the first second, so whatever it draws is part of the
  // run.
  if (!workload->model_.Load(&workload->random_, error)) return nullptr;
  return workload;
}

bool Workload::AdvanceTo(double seconds, std::string* error) {
  // Only whole seconds are played: from 0 to 25.5 come batches of 20 and 5, and the half second is
  // left for a later call.
  while (now_ + 1 <= seconds) {
    const int steps = std::min(kMostSecondsAtOnce, static_cast<int>(seconds - now_));
    const double start = now_;
    const bool written = lab_->InTransaction(
        [this, steps, start] {
          // Comes before the steps, so that they do not build on sessions that someone else ended
          // since the last batch.
          if (!model_.NoticeEndedSessions(start, &random_)) return false;
          for (int i = 1; i <= steps; ++i) {
            const double at = start + i;
            // The order is part of the replay, as all three share one generator; a session that
            // logs on can take locks in the same second.
            if (!traffic_.Step(&model_, &random_, at) || !locks_.Step(&model_, &random_, at) ||
                !counters_.Step(&model_, &random_, at, 1)) {
              return false;
            }
          }
          return AgeLocksAndWaits(lab_.get(), steps);
        },
        error);
    if (!written) {
      *error = "the workload could not write the lab: " + *error;
      return false;
    }
    // The clock moves only once the batch is written, so after a failure it still shows the
    // batch's start.
    now_ = start + steps;
  }
  return true;
}

bool Workload::Run(double speed, const std::atomic<bool>& stop, std::string* error,
                   double until) {
  const auto began = std::chrono::steady_clock::now();
  const double from = now_;
  while (!stop.load() && (until <= 0 || now_ < until)) {
    double target = now_ + kMostSecondsAtOnce;
    if (speed > 0) {
      // Measured from the start of Run, not from the last tick, so slow writes and sleeps add no
      // drift: at speed 60, 2.05 real seconds give 123.
      const std::chrono::duration<double> real = std::chrono::steady_clock::now() - began;
      target = from + real.count() * speed;
    }
    if (until > 0) target = std::min(target, until);
    if (!AdvanceTo(std::floor(target), error)) return false;
    if (speed > 0) std::this_thread::sleep_for(kTick);
  }
  return true;
}

}  // namespace agenthost
