// The plug-in as a host sees it: loaded by path, reached through its exports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "host/plugin_abi.h"
#include "host/plugin_environment.h"
#include "testing/memory_writer.h"

namespace {

// Leads ReadDefaultDataSource to its built-in name, so OnInit completes without any configuration.
class NoConfiguration : public dovin::PluginEnvironment {
 public:
  dovin::ConfigSection* GetSection(const char*) override { return nullptr; }
};

template <typename F>
F Export(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  // A missing symbol is only recorded here, because ASSERT_NE needs a function that returns void;
  // the cast then yields a null pointer.
  EXPECT_NE(symbol, nullptr) << name;
  return reinterpret_cast<F>(symbol);
}

TEST(Exports, AnnounceFunctionsOnlyAfterOnInit) {
  void* library = dlopen(DOVIN_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto on_init = Export<OnInitFunction>(library, "OnInit");
  auto version = Export<GetLibVersionFunction>(library, "GetLibVersion");
  auto info_of = Export<GetAgentFunctionInfoFunction>(library, "GetAgentFunctionInfo");
  for (const char* name : {"OnStart", "OnStop", "OnUnload"}) {
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  }

  AgentFunctionInfo info;
  // The fill pattern shows whether a refused lookup wrote to the record.
  std::memset(&info, 0x5A, sizeof info);
  EXPECT_STREQ(version(), "V8.0.6.7");
  EXPECT_EQ(info_of(0, &info), 0);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&info)[0], 0x5A);

  NoConfiguration environment;
  on_init(nullptr, &environment, nullptr);
  Export<LifecycleFunction>(library, "OnStart")();

  EXPECT_STREQ(version(), "V8.0.6.7");
  // Ordinal 19 is the twentieth registration, numbered 1000 + 19 = 1019.
  ASSERT_EQ(info_of(19, &info), 1);
  EXPECT_EQ(info.function_id, 1019);
  EXPECT_STREQ(info.caption, "mf_CustomSqlExec");
  ASSERT_EQ(info_of(0, &info), 1);
  dovin::testing::MemoryWriter reply;
  // Null context and request will do, as mf_GetActionList uses neither; its reply is 3 field
  // declarations plus 22 rows of 3 values, 69 calls.
  EXPECT_EQ(info.entry_point(nullptr, nullptr, &reply), 0);
  EXPECT_EQ(reply.calls().size(), 3u + 22u * 3u);
  EXPECT_EQ(info_of(22, &info), 0);

  Export<LifecycleFunction>(library, "OnStop")();
  Export<LifecycleFunction>(library, "OnUnload")();
  // Closed last, because the entry points and captions used above lie inside the library.
  EXPECT_EQ(dlclose(library), 0);
}

}  // namespace
