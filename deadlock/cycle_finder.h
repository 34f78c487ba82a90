#ifndef DOVIN_DEADLOCK_CYCLE_FINDER_H_
#define DOVIN_DEADLOCK_CYCLE_FINDER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "deadlock/strong_components.h"

namespace dovin {

// A session of the wait-for graph. Its successors are its row of the
// finder's compact graph.
struct SessionVertex {
  int32_t session_id;
  // A search never leaves its root's component: nothing outside leads back.
  int32_t component;
  // The root whose search reached it last, so that no root has to clear the
  // whole graph.
  int32_t visited_by = -1;
};

// The search path when it led back to its root: each member waits for the
// next, the last for the first.
struct SessionCycle {
  std::vector<int32_t> members;

  int32_t length() const { return static_cast<int32_t>(members.size()); }
};

// Numbers sessions 0, 1, 2, ... in the order they first come. Open
// addressing in one array, so that a new session costs no allocation.
class SessionIndex {
 public:
  // The number of session; the next free one when it is new.
  int32_t IndexOf(int32_t session);

  // The session of each number.
  const std::vector<int32_t>& sessions() const { return sessions_; }

 private:
  struct Slot {
    int32_t session;
    int32_t index;  // -1 while free
  };

  // The slot holding session, or the free slot where it belongs.
  Slot* Probe(int32_t session);
  void Grow();

  std::vector<Slot> slots_;
  std::vector<int32_t> sessions_;
};

// The wait-for graph of sessions and its cycles, as a depth-first search from
// every session in ascending id order finds them: visited sessions stay
// visited until the next root, and a cycle already recorded from another root
// is not recorded again. Fill with AddEdge, then call FindCycles once.
class CycleFinder {
 public:
  // The longest search path; a session that would lengthen it is not entered.
  static constexpr int32_t kPathCapacity = 100;

  CycleFinder() = default;
  CycleFinder(const CycleFinder&) = delete;
  CycleFinder& operator=(const CycleFinder&) = delete;
  virtual ~CycleFinder() = default;

  // Session waiting waits for session holding.
  void AddEdge(int32_t waiting, int32_t holding);

  // Searches the graph; the number of cycles recorded.
  int32_t FindCycles();

  // The recorded cycles by ordinal, in the order of discovery.
  const std::map<int32_t, std::unique_ptr<SessionCycle>>& cycles() const { return cycles_; }

 private:
  // Two session numbers of the index.
  struct Edge {
    int32_t waiting;
    int32_t holding;
  };

  void BuildGraph();
  // Session numbers in ascending signed order of their ids.
  std::vector<int32_t> RootOrder() const;
  // Searches from vertex, by its session number.
  void Search(int32_t vertex);
  void RecordCycle();
  bool IsKnownCycle() const;
  bool SameCycle(const SessionCycle& cycle) const;
  // The same for every order of the path's sessions, so that a path finds
  // its rotations recorded from other roots.
  uint64_t MembersKey() const;

  std::map<int32_t, std::unique_ptr<SessionCycle>> cycles_;
  int32_t root_ = 0;  // session number of the root
  int32_t depth_ = 0;
  int32_t cycle_count_ = 0;
  SessionIndex index_;
  std::vector<Edge> edges_;  // in the order they came
  CompactGraph graph_;
  std::vector<SessionVertex> vertices_;  // by session number
  int32_t root_component_ = -1;
  // Recorded cycles by the key of their members; only these can be the same
  // cycle as a path with that key.
  std::unordered_multimap<uint64_t, const SessionCycle*> cycles_by_members_;
  // Last, so that a write past it leaves the object, where checkers see it.
  int32_t path_[kPathCapacity] = {};
};

}  // namespace dovin

#endif  // DOVIN_DEADLOCK_CYCLE_FINDER_H_
