#ifndef DOVIN_TESTING_TABLE_BYTES_H_
#define DOVIN_TESTING_TABLE_BYTES_H_

#include <string>
#include <vector>

#include "testing/table.h"

namespace dovin::testing {

// The doubles' own packed form of a record set, for Buffer and OpenReader.
std::string PackTables(const std::vector<Table>& tables);

// False when bytes are not a whole packed record set.
bool UnpackTables(const void* data, int length, std::vector<Table>* tables);

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_TABLE_BYTES_H_
