/*
 * Initializes the plugin from a fixed configuration: section "args" answers the key
 * default_data_source, and other sections and keys give nullptr.
 */
#include "testing/plugin_init.h"

#include <cstring>

#include "host/plugin_environment.h"
#include "plugin/plugin_state.h"

namespace dovin::testing {
namespace {

class TestArgs : public ConfigSection {
 public:
  const char* GetValue(const char* key) override {
    return std::strcmp(key, "default_data_source") == 0 ? kTestDefaultDataSource : nullptr;
  }
};

class TestEnvironment : public PluginEnvironment {
 public:
  ConfigSection* GetSection(const char* name) override {
    return std::strcmp(name, "args") == 0 ? &args_ : nullptr;
  }

 private:
  TestArgs args_;
};

}  // namespace

void InitPluginForTests() {
  // Static, so that a pointer to it kept by the plugin stays valid after this call.
  static TestEnvironment environment;
  ThePlugin().Initialize(&environment);
}

}  // namespace dovin::testing
