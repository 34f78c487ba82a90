/*
 * Turns samples into finished text lines as they are added and prints them grouped by family.
 * Family must run first for a name, since Sample throws std::logic_error for an undeclared one.
 * Text walks order_, which keeps the order of first declaration, because the map alone would sort
 * the families by name.
 */
#include "agenthost/serve/exposition.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace agenthost {
namespace {

std::string Number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  // The shortest of the usual precisions that reads back as the same number.
  char text[32];
  // 0.25 passes at 15 digits, while the sum 0.1 + 0.2 needs 17 and prints as 0.30000000000000004.
  // Seventeen digits identify any finite double, so the last round is exact.
  for (int precision = 15; precision <= 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

// A HELP text with backslash and line feed escaped.
std::string EscapeHelp(const std::string& help) {
  std::string out;
  for (char c : help) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string Exposition::EscapeLabel(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

void Exposition::Family(const std::string& name, const std::string& type,
                        const std::string& help) {
  // Declaring a name again keeps its place in the order but replaces its entry, which drops the
  // samples added so far.
  if (families_.count(name) == 0) order_.push_back(name);
  families_[name] = {type, help, {}};
}

void Exposition::Sample(const std::string& family, const std::string& sample_name,
                        const Labels& labels, double value) {
  auto entry = families_.find(family);
  if (entry == families_.end()) throw std::logic_error("undeclared metric family " + family);
  std::string line = sample_name;
  if (!labels.empty()) {
    line += '{';
    for (size_t i = 0; i < labels.size(); ++i) {
      if (i > 0) line += ',';
      line += labels[i].first + "=\"" + EscapeLabel(labels[i].second) + '"';
    }
    line += '}';
  }
  // Formatted right away, so Text only joins strings and can be called again with the same result.
  entry->second.lines.push_back(line + ' ' + Number(value));
}

std::string Exposition::Text() const {
  std::string text;
  for (const std::string& name : order_) {
    const Entry& entry = families_.at(name);
    text += "# HELP " + name + ' ' + EscapeHelp(entry.help) + '\n';
    text += "# TYPE " + name + ' ' + entry.type + '\n';
    for (const std::string& line : entry.lines) text += line + '\n';
  }
  return text;
}

}  // namespace agenthost
