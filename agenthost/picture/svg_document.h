#ifndef AGENTHOST_PICTURE_SVG_DOCUMENT_H_
#define AGENTHOST_PICTURE_SVG_DOCUMENT_H_

#include <string>
#include <vector>

namespace agenthost {

// What an SVG document shows, as an XML parser reads it.
struct SvgDocument {
  std::string root;               // name of the root element
  int node_groups = 0;            // <g class="node">, one per box Graphviz drew
  std::vector<std::string> texts; // contents of the <text> elements, in order

  bool Shows(const std::string& text) const;
};

// Parses svg; false with *error (the parser's message and line) when it is
// not well-formed XML.
bool ParseSvg(const std::string& svg, SvgDocument* document, std::string* error);

}  // namespace agenthost

#endif  // AGENTHOST_PICTURE_SVG_DOCUMENT_H_
