/*
 * Checks the graph through its two outputs. The DOT text is parsed again by Graphviz, and its
 * clusters, nodes and edges are compared with the rows of a made-up reply; the SVG goes through
 * ParseSvg, and its node groups and texts are compared. Both ways are run on a plain reply with
 * two cycles, on one whose texts are full of DOT, label and XML syntax, and on a report without
 * rows. Two more tests cover the refusal of an error reply and of malformed XML.
 */
#include "agenthost/picture/deadlock_graph.h"

#include <graphviz/cgraph.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "agenthost/picture/deadlock_report_fixture.h"
#include "agenthost/picture/session_label.h"
#include "agenthost/picture/svg_document.h"

namespace agenthost {
namespace {

// Sessions 41 and 63 stand in both cycles, so three sessions give five nodes. The second cycle
// lists 63 before 41, which shows that positions follow the order of the rows and not the session
// numbers.
RecordSet TwoCycles() {
  return DeadlockReport({
      {1, 41, 2905, "APP_ORDER", "order-service", "update orders set state = 2"},
      {1, 57, 3318, "APP_ORDER", "order-service", "update order_items set qty = 1"},
      {1, 63, 1142, "APP_PAY", Gbk(u8"支付对账"), "update payments set done = 1"},
      {2, 63, 1142, "APP_PAY", Gbk(u8"支付对账"), "update payments set done = 1"},
      {2, 41, 2905, "APP_ORDER", "order-service", "update orders set state = 2"},
  });
}

// Each piece of a label is escaped, and none of it may end up as markup.
RecordSet HostileCycle() {
  // The bytes \xff\xff are no GBK character and the SQL has a second line, so this reply also
  // covers the written-out bytes and the cut after the first line that the tests expect.
  return DeadlockReport({
      {1, 3, 11, "\"q\" {b} <a> |x|", "C:\\new \\N \\G \\l",
       "select '\xff\xff' & &amp; &lt; from dual\nwhere 1 = 1"},
      {1, 7, 12, "];\"} node x [", "a\\", "}\" -> evil"},
  });
}

std::unique_ptr<DeadlockGraph> GraphOf(const RecordSet& reply) {
  std::string error;
  std::unique_ptr<DeadlockGraph> graph = DeadlockGraph::FromReply(reply, &error);
  // EXPECT rather than ASSERT, which gtest allows only in functions that return void.
  EXPECT_NE(graph, nullptr) << error;
  return graph;
}

// The DOT read back as Graphviz reads a file.
class ReadDot {
 public:
  // Owns the parsed graph. agmemread gives nullptr for text it cannot parse, so a test asserts
  // graph() before it walks the graph.
  explicit ReadDot(const std::string& dot) : graph_(agmemread(dot.c_str())) {}
  ~ReadDot() {
    if (graph_ != nullptr) agclose(graph_);
  }
  Agraph_t* graph() const { return graph_; }

 private:
  Agraph_t* graph_;
};

std::string Attribute(void* object, const char* name) {
  // agget gives nullptr for an attribute that was never declared, which reads here as empty. The
  // cast is there because cgraph takes names as char*.
  const char* value = agget(object, const_cast<char*>(name));
  return value ? value : "";
}

// The first two lines of a label, which name the position and the session.
std::pair<std::string, std::string> Heading(Agnode_t* node) {
  // A line of a label ends in the two characters \l, Graphviz's left-justified line break, hence
  // the steps of 2. For "cycle 1, session 1 of 3\lsid 41, serial# 2905\l" first is 23 and second
  // 45, so the second line is the 20 characters from 25.
  const std::string label = Attribute(node, "label");
  const size_t first = label.find("\\l");
  const size_t second = label.find("\\l", first + 2);
  return {label.substr(0, first), label.substr(first + 2, second - first - 2)};
}

// What a test compares of one cluster. Arrows are kept as pairs of session lines, tail first, so
// they can be checked without the positions; being a set, they hide duplicates, which the edge
// count of the whole graph would show.
struct Ring {
  std::string label;
  std::vector<std::pair<std::string, std::string>> nodes;  // sorted
  std::set<std::pair<std::string, std::string>> arrows;    // the sessions' lines
};

Ring RingOf(Agraph_t* cluster) {
  Ring ring;
  ring.label = Attribute(cluster, "label");
  for (Agnode_t* node = agfstnode(cluster); node; node = agnxtnode(cluster, node)) {
    ring.nodes.push_back(Heading(node));
    // Walks only the edges that leave a node, so an edge is met once, at its tail, and the pair
    // keeps its direction.
    for (Agedge_t* edge = agfstout(cluster, node); edge; edge = agnxtout(cluster, edge)) {
      ring.arrows.insert({Heading(agtail(edge)).second, Heading(aghead(edge)).second});
    }
  }
  // The order in which cgraph walks the nodes is not under test.
  std::sort(ring.nodes.begin(), ring.nodes.end());
  return ring;
}

TEST(DeadlockGraphTest, DotHoldsEachCycleAsARingOfItsMembers) {
  const std::string dot = GraphOf(TwoCycles())->WriteDot();
  ReadDot read(dot);
  ASSERT_NE(read.graph(), nullptr) << dot;
  EXPECT_EQ(agnnodes(read.graph()), 5) << "one node per member of each cycle\n" << dot;
  EXPECT_EQ(agnedges(read.graph()), 5) << dot;

  // The last argument 0 only looks the cluster up; with 1 a missing cluster would be created empty
  // and the assertion below could not fail.
  Agraph_t* first = agsubg(read.graph(), const_cast<char*>("cluster_1"), 0);
  Agraph_t* second = agsubg(read.graph(), const_cast<char*>("cluster_2"), 0);
  ASSERT_NE(first, nullptr) << dot;
  ASSERT_NE(second, nullptr) << dot;
  const Ring one = RingOf(first);
  EXPECT_EQ(one.label, "cycle 1");
  EXPECT_EQ(one.nodes, (std::vector<std::pair<std::string, std::string>>{
                           {"cycle 1, session 1 of 3", "sid 41, serial# 2905"},
                           {"cycle 1, session 2 of 3", "sid 57, serial# 3318"},
                           {"cycle 1, session 3 of 3", "sid 63, serial# 1142"},
                       }));
  // The third arrow closes the ring: the successor of the last member is the first, as (2 + 1) % 3
  // is 0.
  EXPECT_EQ(one.arrows, (std::set<std::pair<std::string, std::string>>{
                            {"sid 41, serial# 2905", "sid 57, serial# 3318"},
                            {"sid 57, serial# 3318", "sid 63, serial# 1142"},
                            {"sid 63, serial# 1142", "sid 41, serial# 2905"},
                        }));
  const Ring two = RingOf(second);
  EXPECT_EQ(two.label, "cycle 2");
  EXPECT_EQ(two.nodes, (std::vector<std::pair<std::string, std::string>>{
                           {"cycle 2, session 1 of 2", "sid 63, serial# 1142"},
                           {"cycle 2, session 2 of 2", "sid 41, serial# 2905"},
                       }));
  // A ring of two has two opposite arrows, which count as separate edges because the graph is
  // directed.
  EXPECT_EQ(two.arrows, (std::set<std::pair<std::string, std::string>>{
                            {"sid 63, serial# 1142", "sid 41, serial# 2905"},
                            {"sid 41, serial# 2905", "sid 63, serial# 1142"},
                        }));
}

TEST(DeadlockGraphTest, DotKeepsHostileLabelsAsTheyWere) {
  const RecordSet reply = HostileCycle();
  const std::string dot = GraphOf(reply)->WriteDot();
  ReadDot read(dot);
  ASSERT_NE(read.graph(), nullptr) << dot;
  // A text such as }" -> evil that broke out of its quotes would show up as extra nodes or edges,
  // or as DOT that does not parse.
  EXPECT_EQ(agnnodes(read.graph()), 2) << dot;
  EXPECT_EQ(agnedges(read.graph()), 2) << dot;
  Agraph_t* cluster = agsubg(read.graph(), const_cast<char*>("cluster_1"), 0);
  ASSERT_NE(cluster, nullptr) << dot;
  std::set<std::string> labels;
  for (Agnode_t* node = agfstnode(cluster); node; node = agnxtnode(cluster, node)) {
    labels.insert(Attribute(node, "label"));
  }
  // The expected labels pass through GraphvizLabel too, so this proves that writing and reading
  // DOT keeps a label unchanged; what the escapes look like once drawn is left to the SVG test.
  EXPECT_EQ(labels, (std::set<std::string>{
                        GraphvizLabel({"cycle 1, session 1 of 2", "sid 3, serial# 11",
                                       "username: \"q\" {b} <a> |x|",
                                       "program: C:\\new \\N \\G \\l",
                                       "sql_text: select '\\xFF\\xFF' & &amp; &lt; from dual"}),
                        GraphvizLabel({"cycle 1, session 2 of 2", "sid 7, serial# 12",
                                       "username: ];\"} node x [", "program: a\\",
                                       "sql_text: }\" -> evil"}),
                    }))
      << dot;
}

SvgDocument Parsed(const std::string& svg) {
  SvgDocument document;
  std::string error;
  EXPECT_TRUE(ParseSvg(svg, &document, &error)) << error << "\n" << svg;
  return document;
}

std::string Svg(const RecordSet& reply) {
  std::string svg;
  std::string error;
  EXPECT_TRUE(GraphOf(reply)->RenderSvg(&svg, &error)) << error;
  return svg;
}

TEST(DeadlockGraphTest, SvgIsWellFormedAndShowsEverySession) {
  const SvgDocument svg = Parsed(Svg(TwoCycles()));
  EXPECT_EQ(svg.root, "svg");
  EXPECT_EQ(svg.node_groups, 5);
  EXPECT_TRUE(svg.Shows("Deadlock: 2 cycles. Each arrow points from a session to the "
                         "session it waits for."));
  // The last text is UTF-8 here but GBK in the report, so finding it proves the conversion on the
  // way.
  for (const char* text :
       {"cycle 1, session 1 of 3", "sid 41, serial# 2905", "username: APP_ORDER",
        "program: order-service", "sql_text: update orders set state = 2",
        "cycle 2, session 1 of 2", "sid 63, serial# 1142", u8"program: 支付对账"}) {
    EXPECT_TRUE(svg.Shows(text)) << text;
  }
}

// Drawing is where Graphviz expands escapes in a label: a bare \N or \G would turn into the name
// of the node or graph, and \l into a line break.
TEST(DeadlockGraphTest, SvgShowsHostileTextsAsWritten) {
  const SvgDocument svg = Parsed(Svg(HostileCycle()));
  EXPECT_EQ(svg.node_groups, 2);
  for (const char* text :
       {"username: \"q\" {b} <a> |x|", "program: C:\\new \\N \\G \\l",
        "sql_text: select '\\xFF\\xFF' & &amp; &lt; from dual", "username: ];\"} node x [",
        "program: a\\", "sql_text: }\" -> evil"}) {
    EXPECT_TRUE(svg.Shows(text)) << text;
  }
}

TEST(DeadlockGraphTest, NoDeadlockIsAPictureThatSaysSo) {
  std::unique_ptr<DeadlockGraph> graph = GraphOf(DeadlockReport({}));
  ReadDot read(graph->WriteDot());
  ASSERT_NE(read.graph(), nullptr);
  EXPECT_EQ(agnnodes(read.graph()), 1) << "a note";
  EXPECT_EQ(agnedges(read.graph()), 0);
  std::string svg;
  std::string error;
  ASSERT_TRUE(graph->RenderSvg(&svg, &error)) << error;
  const SvgDocument document = Parsed(svg);
  EXPECT_EQ(document.root, "svg");
  EXPECT_EQ(document.node_groups, 1);
  // The whole list is compared, so a title beside the note would fail as well.
  EXPECT_EQ(document.texts, std::vector<std::string>{"No deadlock: no session waits in a cycle."});
}

// The SVG tests prove something only if ParseSvg can refuse; here </g> arrives while <text> is
// still open.
TEST(DeadlockGraphTest, TheSvgCheckRefusesWhatIsNotXml) {
  SvgDocument document;
  std::string error;
  EXPECT_FALSE(ParseSvg("<svg><g><text>a</g></text></svg>", &document, &error));
  EXPECT_EQ(error, "mismatched tag at line 1");
}

TEST(DeadlockGraphTest, AnErrorReplyGivesNoGraph) {
  std::string error;
  EXPECT_EQ(DeadlockGraph::FromReply(ConnectionErrorReply(), &error), nullptr);
  // Only a part of the message is looked for; the test of WriteDeadlockPicture compares its full
  // wording.
  EXPECT_NE(error.find("error reply"), std::string::npos) << error;
}

}  // namespace
}  // namespace agenthost
