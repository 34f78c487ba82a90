#ifndef DOVIN_TESTING_TEST_DATA_SOURCE_H_
#define DOVIN_TESTING_TEST_DATA_SOURCE_H_

namespace dovin::testing {

// The default data source of every unit test's process, set as OnInit would
// from a configuration naming it.
inline constexpr const char kTestDefaultDataSource[] = "default_ds";

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_TEST_DATA_SOURCE_H_
