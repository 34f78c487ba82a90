#ifndef DOVIN_TESTING_TABLE_H_
#define DOVIN_TESTING_TABLE_H_

#include <optional>
#include <string>
#include <vector>

namespace dovin::testing {

struct Column {
  std::string name;
  char type = 'S';
  int width = 255;
  int scale = 4;
};

// One value: absent (a null text), or bytes that are text, a number's text
// or raw data, as the column's type says.
using Cell = std::optional<std::string>;

// A data set as a test writes it down or a double records it.
struct Table {
  std::string name;
  int return_code = 0;
  std::vector<Column> columns;
  std::vector<std::vector<Cell>> rows;
};

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_TABLE_H_
