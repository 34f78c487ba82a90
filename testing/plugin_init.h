#ifndef DOVIN_TESTING_PLUGIN_INIT_H_
#define DOVIN_TESTING_PLUGIN_INIT_H_

namespace dovin::testing {

// The default data source of every unit test's process.
inline constexpr const char kTestDefaultDataSource[] = "default_ds";

// Runs OnInit once per process with "args" naming kTestDefaultDataSource.
void InitPluginForTests();

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_PLUGIN_INIT_H_
