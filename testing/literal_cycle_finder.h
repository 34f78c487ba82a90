#ifndef DOVIN_TESTING_LITERAL_CYCLE_FINDER_H_
#define DOVIN_TESTING_LITERAL_CYCLE_FINDER_H_

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

namespace dovin::testing {

// The cycle search with its steps exactly as they are written: a linked
// successor list, every visited flag cleared for each root, the recorded
// cycles scanned one by one. Only the bound of the path is added: a session
// that would be the 101st is not entered. The yardstick that CycleFinder is
// checked and measured against.
class LiteralCycleFinder {
 public:
  void AddEdge(int32_t waiting, int32_t holding);
  int32_t FindCycles();
  // The recorded cycles in ordinal order.
  std::vector<std::vector<int32_t>> cycles() const;

 private:
  struct Vertex {
    std::list<int32_t> successors;
    int32_t visited = 0;
  };

  void Search(int32_t x);
  void RecordCycle();
  bool IsKnownCycle() const;
  bool SameCycle(const std::vector<int32_t>& c) const;

  std::map<int32_t, std::vector<int32_t>> cycles_;
  int32_t root_ = 0;
  int32_t depth_ = 0;
  int32_t cycle_count_ = 0;
  std::map<int32_t, Vertex> vertices_;
  std::array<int32_t, 100> path_{};
};

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_LITERAL_CYCLE_FINDER_H_
