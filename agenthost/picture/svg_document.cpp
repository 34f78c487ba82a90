/*
 * Reads an SVG text with Expat and keeps a few facts about it: the root's name, the number of node
 * groups and the contents of the text elements. ParseSvg hands a ParseState to the parser, which
 * passes it back to the three handlers as they are called in document order. The handlers write
 * straight into the caller's SvgDocument, so after a parse error it holds what was read before the
 * error.
 */
#include "agenthost/picture/svg_document.h"

#include <expat.h>

#include <algorithm>

namespace agenthost {
namespace {

struct ParseState {
  SvgDocument* document;
  int depth = 0;
  bool in_text = false;
};

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  ParseState* state = static_cast<ParseState*>(data);
  const std::string element = name;
  // Depth is 0 just for the outermost element, so later elements leave root alone.
  if (state->depth++ == 0) state->document->root = element;
  // Expat gives names and values in turn, ended by a null pointer, hence the step of 2.
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    if (element == "g" && std::string(attributes[i]) == "class" &&
        std::string(attributes[i + 1]) == "node") {
      ++state->document->node_groups;
    }
  }
  // The entry is added at the start tag, so an element without characters still counts as an empty
  // text.
  if (element == "text") {
    state->in_text = true;
    state->document->texts.emplace_back();
  }
}

void XMLCALL EndElement(void* data, const XML_Char* name) {
  ParseState* state = static_cast<ParseState*>(data);
  --state->depth;
  if (std::string(name) == "text") state->in_text = false;
}

// Expat may deliver one run of text in several calls and does not end it with a null byte, so each
// piece is appended by its length.
void XMLCALL CharacterData(void* data, const XML_Char* text, int length) {
  ParseState* state = static_cast<ParseState*>(data);
  if (state->in_text) state->document->texts.back().append(text, length);
}

}  // namespace

bool SvgDocument::Shows(const std::string& text) const {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool ParseSvg(const std::string& svg, SvgDocument* document, std::string* error) {
  ParseState state{document};
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, StartElement, EndElement);
  XML_SetCharacterDataHandler(parser, CharacterData);
  // The final 1 says that no more input follows, so an element left open is reported as an error.
  const bool parsed =
      XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1) == XML_STATUS_OK;
  if (!parsed) {
    *error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
             std::to_string(XML_GetCurrentLineNumber(parser));
  }
  // The error code and line are read from the parser above, so it can be freed no earlier.
  XML_ParserFree(parser);
  return parsed;
}

}  // namespace agenthost
