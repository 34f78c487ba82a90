#ifndef AGENTHOST_PICTURE_DEADLOCK_GRAPH_H_
#define AGENTHOST_PICTURE_DEADLOCK_GRAPH_H_

#include <memory>
#include <string>

#include "agenthost/records/record_set.h"

struct Agraph_s;

namespace agenthost {

// A deadlock report drawn as a Graphviz graph: one ring per cycle, an arrow
// from each session to the one it waits for, or a note that there is none.
// Graphviz keeps global state: draw from one thread at a time.
class DeadlockGraph {
 public:
  // The graph of reply, the reply of function 1016 as the host decoded it;
  // nullptr with *error set when reply is no deadlock report.
  static std::unique_ptr<DeadlockGraph> FromReply(const RecordSet& reply, std::string* error);

  DeadlockGraph(const DeadlockGraph&) = delete;
  DeadlockGraph& operator=(const DeadlockGraph&) = delete;
  ~DeadlockGraph();

  // The graph's source in the DOT language.
  std::string WriteDot() const;

  // The graph laid out and drawn as an SVG document; false with *error set
  // when Graphviz fails.
  bool RenderSvg(std::string* svg, std::string* error);

 private:
  explicit DeadlockGraph(Agraph_s* graph) : graph_(graph) {}

  Agraph_s* graph_;
};

}  // namespace agenthost

#endif  // AGENTHOST_PICTURE_DEADLOCK_GRAPH_H_
