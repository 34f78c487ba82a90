#ifndef DOVIN_DEADLOCK_CYCLE_FINDER_H_
#define DOVIN_DEADLOCK_CYCLE_FINDER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "deadlock/internal/cycle_index.h"
#include "deadlock/internal/session_index.h"
#include "deadlock/internal/session_vertex.h"
#include "deadlock/internal/strong_components.h"

namespace dovin {

// The search path when it led back to its root: each member waits for the
// next, the last for the first.
struct SessionCycle {
  std::vector<int32_t> members;

  int32_t length() const { return static_cast<int32_t>(members.size()); }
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
  deadlock_internal::SessionIndex index_;
  std::vector<Edge> edges_;  // in the order they came
  std::vector<deadlock_internal::SessionVertex> vertices_;  // in ascending session id order
  deadlock_internal::CompactGraph graph_;  // of the vertices
  int32_t root_component_ = -1;
  // Only a cycle under the path's key can be the same cycle as the path.
  deadlock_internal::CycleIndex cycles_by_members_;
  // Last, so that a write past it leaves the object, where checkers see it.
  int32_t path_[kPathCapacity] = {};
};

}  // namespace dovin

#endif  // DOVIN_DEADLOCK_CYCLE_FINDER_H_
