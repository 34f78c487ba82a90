#ifndef DOVIN_DEADLOCK_CYCLE_FINDER_H_
#define DOVIN_DEADLOCK_CYCLE_FINDER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace dovin {

// A session of the wait-for graph.
struct SessionVertex {
  explicit SessionVertex(int32_t id) : session_id(id) {}

  int32_t session_id;
  // The sessions it waits for, in the order the edges came, repeats kept.
  std::vector<int32_t> successors;
  // Visited by the current root's search when equal to that root's stamp, so
  // that no root has to clear the whole graph.
  uint64_t visit_stamp = 0;
  // A search never leaves its root's component: nothing outside leads back.
  int component = -1;
};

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
  // Numbers the strongly connected component of every vertex.
  void MarkComponents();
  void Search(int32_t session);
  void RecordCycle();
  bool IsKnownCycle() const;
  bool SameCycle(const SessionCycle& cycle) const;
  std::vector<int32_t> SortedPath() const;
  // The vertex of session, created when absent.
  SessionVertex* AddVertex(int32_t session);

  std::map<int32_t, std::unique_ptr<SessionCycle>> cycles_;
  int32_t root_ = 0;
  int32_t depth_ = 0;
  int32_t cycle_count_ = 0;
  std::map<int32_t, std::unique_ptr<SessionVertex>> vertices_;
  uint64_t root_stamp_ = 0;
  int root_component_ = -1;
  // Ordinals of the recorded cycles by their sorted members: only these can
  // be the same cycle as a path with those members.
  std::map<std::vector<int32_t>, std::vector<int32_t>> cycles_by_members_;
  // Last, so that a write past it leaves the object, where checkers see it.
  int32_t path_[kPathCapacity] = {};
};

}  // namespace dovin

#endif  // DOVIN_DEADLOCK_CYCLE_FINDER_H_
