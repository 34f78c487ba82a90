#include "agenthost/workload/lock_episodes.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace agenthost {
namespace {

// The tables that the applications change (dba_objects of the lab).
const int64_t kTables[] = {73412, 73420, 74050, 74055};
// At most this many cycles at once; more would hold most sessions.
constexpr size_t kMostCycles = 2;

// Up to count free sessions of the applications, drawn without repeats;
// the DBA's and the monitor's sessions take no application rows.
std::vector<int64_t> Draw(const InstanceModel& model, SeededRandom* random, size_t count) {
  std::vector<int64_t> free;
  for (const auto& [sid, session] : model.sessions) {
    if (model.Free(sid) && session.username != "SYS" && session.username != "DBSNMP") {
      free.push_back(sid);
    }
  }
  std::vector<int64_t> drawn;
  while (drawn.size() < count && !free.empty()) {
    const size_t at = static_cast<size_t>(random->Between(0, static_cast<int64_t>(free.size()) - 1));
    drawn.push_back(free[at]);
    free.erase(free.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return drawn;
}

size_t Cycles(const InstanceModel& model) {
  std::set<int64_t> seen;
  size_t cycles = 0;
  for (int64_t member : model.CycleMembers()) {
    if (!seen.insert(member).second) continue;
    ++cycles;
    for (int64_t at = model.waits.at(member); at != member; at = model.waits.at(at)) {
      seen.insert(at);
    }
  }
  return cycles;
}

int64_t AnyTable(SeededRandom* random) {
  return kTables[random->Between(0, static_cast<int64_t>(std::size(kTables)) - 1)];
}

}  // namespace

bool LockEpisodes::Step(InstanceModel* model, SeededRandom* random, double now) {
  std::vector<int64_t> due;
  for (const auto& [sid, transaction] : model->transactions) {
    if (transaction.commit_at >= 0 && transaction.commit_at <= now && !model->waits.count(sid)) {
      due.push_back(sid);
    }
  }
  for (int64_t sid : due) {
    if (!model->Commit(sid, now, random)) return false;
  }
  if (now >= next_chain_) {
    next_chain_ = now + static_cast<double>(random->Between(40, 120));
    if (!StartChain(model, random, now)) return false;
  }
  if (now >= next_deadlock_) {
    next_deadlock_ = now + static_cast<double>(random->Between(150, 300));
    if (Cycles(*model) < kMostCycles && !StartDeadlock(model, random)) return false;
  }
  return true;
}

bool LockEpisodes::StartChain(InstanceModel* model, SeededRandom* random, double now) {
  const std::vector<int64_t> chain = Draw(*model, random, random->Between(2, 4));
  if (chain.size() < 2) return true;
  // The first holds a row for a while; each after it holds a row of its
  // own and then waits for the one before, and a last may only wait.
  if (!model->Begin(chain[0], AnyTable(random), now + random->Between(30, 150), random)) {
    return false;
  }
  for (size_t i = 1; i < chain.size(); ++i) {
    const bool holds = i + 1 < chain.size() || random->Chance(0.5);
    if (holds && !model->Begin(chain[i], AnyTable(random), -1, random)) return false;
    if (!model->Wait(chain[i], chain[i - 1])) return false;
  }
  return true;
}

bool LockEpisodes::StartDeadlock(InstanceModel* model, SeededRandom* random) {
  const std::vector<int64_t> ring = Draw(*model, random, random->Between(2, 4));
  if (ring.size() < 2) return true;
  for (int64_t sid : ring) {
    if (!model->Begin(sid, AnyTable(random), -1, random)) return false;
  }
  for (size_t i = 0; i < ring.size(); ++i) {
    if (!model->Wait(ring[i], ring[(i + 1) % ring.size()])) return false;
  }
  return true;
}

}  // namespace agenthost
