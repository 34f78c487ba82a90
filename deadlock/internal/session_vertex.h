#ifndef DOVIN_DEADLOCK_INTERNAL_SESSION_VERTEX_H_
#define DOVIN_DEADLOCK_INTERNAL_SESSION_VERTEX_H_

#include <cstdint>

namespace dovin::deadlock_internal {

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

}  // namespace dovin::deadlock_internal

#endif  // DOVIN_DEADLOCK_INTERNAL_SESSION_VERTEX_H_
