#ifndef DOVIN_DEADLOCK_CYCLE_FINDER_H_
#define DOVIN_DEADLOCK_CYCLE_FINDER_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "deadlock/strong_components.h"

namespace dovin {

// A session of the wait-for graph. Its successors are its row of the
// finder's compact graph.
struct SessionVertex {
  explicit SessionVertex(int32_t id) : session_id(id) {}

  int32_t session_id;
  // A search never leaves its root's component: nothing outside leads back.
  int32_t component = -1;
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

  // The session of each number, leaving the index empty.
  std::vector<int32_t> TakeSessions();

 private:
  // The slot holding the number of session, or the free slot where it
  // belongs.
  int32_t* Probe(int32_t session);
  void Grow();

  std::vector<int32_t> slots_;  // session numbers; -1 free
  std::vector<int32_t> sessions_;
};

// Recorded cycles by a key of their members, in one open-addressing array.
// Keys may repeat: a cycle and its rotation share one, and keys may collide.
class CycleIndex {
 public:
  void Add(uint64_t key, const SessionCycle* cycle);

  // Whether same holds for some cycle added under key.
  template <typename Predicate>
  bool Any(uint64_t key, Predicate same) const {
    if (slots_.empty()) return false;
    const size_t mask = slots_.size() - 1;
    for (size_t at = key & mask; slots_[at].cycle != nullptr; at = (at + 1) & mask) {
      if (slots_[at].key == key && same(*slots_[at].cycle)) return true;
    }
    return false;
  }

 private:
  struct Slot {
    uint64_t key;
    const SessionCycle* cycle;  // nullptr while free
  };

  void Place(const Slot& slot);
  void Grow();

  std::vector<Slot> slots_;
  size_t count_ = 0;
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

  // The vertices and their successors, from the index and the edges, which
  // are given up, so that their memory serves the search.
  void BuildGraph();
  // Numbers the vertices in ascending signed order of their session ids,
  // the order of the roots; the vertex of each session number.
  std::vector<int32_t> RankVertices();
  void DropUnwalkedEdges(const std::vector<int32_t>& vertex_of);
  void Search(int32_t vertex);
  void RecordCycle();
  bool IsKnownCycle() const;
  bool SameCycle(const SessionCycle& cycle) const;
  // The same for every order of the path's sessions, so that a path finds
  // its rotations recorded from other roots.
  uint64_t MembersKey() const;

  std::map<int32_t, std::unique_ptr<SessionCycle>> cycles_;
  int32_t root_ = 0;  // vertex of the root
  int32_t depth_ = 0;
  int32_t cycle_count_ = 0;
  SessionIndex index_;
  std::vector<Edge> edges_;  // in the order they came
  std::vector<SessionVertex> vertices_;  // in ascending session id order
  CompactGraph graph_;  // of the vertices
  int32_t root_component_ = -1;
  // Only a cycle under the path's key can be the same cycle as the path.
  CycleIndex cycles_by_members_;
  // Last, so that a write past it leaves the object, where checkers see it.
  int32_t path_[kPathCapacity] = {};
};

}  // namespace dovin

#endif  // DOVIN_DEADLOCK_CYCLE_FINDER_H_
