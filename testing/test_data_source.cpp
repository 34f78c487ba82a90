/*
 * Sets the plugin's default data source directly, without a configuration.
 */
#include "testing/test_data_source.h"

#include "plugin/default_data_source.h"

namespace dovin::testing {

void UseTestDefaultDataSource() { SetDefaultDataSource(kTestDefaultDataSource); }

}  // namespace dovin::testing
