#ifndef AGENTHOST_SERVE_EXPOSITION_H_
#define AGENTHOST_SERVE_EXPOSITION_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace agenthost {

// Metrics in Prometheus's text exposition format: each family once, with its
// HELP and TYPE lines before its samples, whatever order they are added in.
class Exposition {
 public:
  using Labels = std::vector<std::pair<std::string, std::string>>;

  // Declares a family; type is "gauge", "counter" or "histogram".
  void Family(const std::string& name, const std::string& type, const std::string& help);
  // Adds a sample of a declared family; sample_name is the family's name or,
  // for a histogram, one of its _bucket, _sum and _count series.
  void Sample(const std::string& family, const std::string& sample_name, const Labels& labels,
              double value);
  void Sample(const std::string& family, const Labels& labels, double value) {
    Sample(family, family, labels, value);
  }

  std::string Text() const;

  // A label value with backslash, quote and line feed escaped.
  static std::string EscapeLabel(const std::string& value);

 private:
  struct Entry {
    std::string type;
    std::string help;
    std::vector<std::string> lines;
  };
  std::vector<std::string> order_;
  std::map<std::string, Entry> families_;
};

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_EXPOSITION_H_
