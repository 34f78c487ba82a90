#include "agenthost/picture/deadlock_graph.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <vector>

#include "agenthost/picture/deadlock_rings.h"
#include "agenthost/picture/session_label.h"

namespace agenthost {
namespace {

// Lays each cycle out as a ring; it ignores clusters, so every label names
// its cycle.
constexpr char kLayout[] = "circo";
constexpr char kFont[] = "sans-serif";

int AppendToString(void* chan, const char* text) {
  static_cast<std::string*>(chan)->append(text);
  return 0;
}

int FlushNothing(void*) { return 0; }

// agwrite hands its channel to this discipline: DOT goes to a std::string.
Agiodisc_t string_io = {nullptr, AppendToString, FlushNothing};
Agdisc_t string_disc = {&AgMemDisc, &AgIdDisc, &string_io};

// cgraph copies every name and value it is given, so dropping const is safe.
char* Text(const std::string& text) { return const_cast<char*>(text.c_str()); }

void Declare(Agraph_t* graph, int kind, const std::string& name, const std::string& value) {
  agattr(graph, kind, Text(name), Text(value));
}

void Set(void* object, const std::string& name, const std::string& value) {
  agsafeset(object, Text(name), Text(value), Text(""));
}

std::string Title(size_t cycles) {
  return "Deadlock: " + std::to_string(cycles) + (cycles == 1 ? " cycle" : " cycles") +
         ". Each arrow points from a session to the session it waits for.";
}

void AddRing(Agraph_t* graph, const DeadlockRing& ring) {
  const std::string cycle = std::to_string(ring.id);
  Agraph_t* cluster = agsubg(graph, Text("cluster_" + cycle), 1);
  Set(cluster, "label", "cycle " + cycle);
  std::vector<Agnode_t*> nodes;
  for (size_t i = 0; i < ring.members.size(); ++i) {
    // Named by position: a session in two cycles is a node in each ring.
    const std::string name = "cycle" + cycle + "_session" + std::to_string(i + 1);
    Agnode_t* node = agnode(cluster, Text(name), 1);
    Set(node, "label",
        GraphvizLabel(SessionLines(ring.id, i + 1, ring.members.size(), ring.members[i])));
    nodes.push_back(node);
  }
  for (size_t i = 0; i < nodes.size(); ++i) {
    agedge(cluster, nodes[i], nodes[(i + 1) % nodes.size()], nullptr, 1);
  }
}

// One context for the life of the process, never freed: Graphviz's text
// layout keeps a pointer into the fonts of the context it last served, so
// drawing after a context was freed reads freed memory.
GVC_t* SharedContext() {
  static GVC_t* const context = gvContext();
  return context;
}

}  // namespace

// Under LeakSanitizer: fontconfig keeps the fonts that the text layout looks
// up for the life of the process and frees none of them at exit. Quietly, so
// that a command's standard error stays its own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

std::unique_ptr<DeadlockGraph> DeadlockGraph::FromReply(const RecordSet& reply,
                                                        std::string* error) {
  std::vector<DeadlockRing> rings;
  if (!ReadDeadlockRings(reply, &rings, error)) return nullptr;
  Agraph_t* graph = agopen(Text("deadlock"), Agdirected, &string_disc);
  if (graph == nullptr) {
    *error = "Graphviz cannot make a graph";
    return nullptr;
  }
  Declare(graph, AGRAPH, "layout", kLayout);
  Declare(graph, AGRAPH, "packmode", "array_u1");  // one ring a row, in cycle order
  Declare(graph, AGRAPH, "pack", "36");            // points between rings
  Declare(graph, AGRAPH, "labelloc", "t");
  Declare(graph, AGRAPH, "fontname", kFont);
  Declare(graph, AGNODE, "shape", "box");  // never record: it reads | { } < >
  Declare(graph, AGNODE, "fontname", kFont);
  Declare(graph, AGNODE, "label", "");
  if (rings.empty()) {
    // A graph without nodes is drawn too small for its own title.
    Agnode_t* note = agnode(graph, Text("no_deadlock"), 1);
    Set(note, "shape", "plaintext");
    Set(note, "label", "No deadlock: no session waits in a cycle.");
  } else {
    Declare(graph, AGRAPH, "label", Title(rings.size()));
  }
  for (const DeadlockRing& ring : rings) AddRing(graph, ring);
  return std::unique_ptr<DeadlockGraph>(new DeadlockGraph(graph));
}

DeadlockGraph::~DeadlockGraph() { agclose(graph_); }

std::string DeadlockGraph::WriteDot() const {
  std::string dot;
  agwrite(graph_, &dot);
  return dot;
}

bool DeadlockGraph::RenderSvg(std::string* svg, std::string* error) {
  GVC_t* context = SharedContext();
  if (context == nullptr) {
    *error = "Graphviz gives no context";
    return false;
  }
  bool drawn = false;
  if (gvLayout(context, graph_, kLayout) != 0) {
    *error = std::string("Graphviz cannot lay the picture out with ") + kLayout;
  } else {
    char* data = nullptr;
    unsigned int length = 0;
    if (gvRenderData(context, graph_, "svg", &data, &length) != 0 || data == nullptr) {
      *error = "Graphviz cannot draw the picture as SVG";
    } else {
      svg->assign(data, length);
      drawn = true;
    }
    if (data != nullptr) gvFreeRenderData(data);
  }
  gvFreeLayout(context, graph_);
  return drawn;
}

}  // namespace agenthost
