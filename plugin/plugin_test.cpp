/*
 * Tests initialization, registry lookup and the action list inside the test program, without
 * loading the library by path. Configuration plays both the host's environment and its one
 * section, and logs what it is asked. Tests that need a fresh PluginState make their own, because
 * an initialized one ignores further configurations. The default data source lives outside
 * PluginState and is shared, so the tests that read it set it first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "host/plugin_environment.h"
#include "plugin/action_list.h"
#include "plugin/plugin_state.h"
#include "queries/default_data_source.h"
#include "testing/function_case.h"
#include "testing/memory_writer.h"

namespace dovin {
namespace {

// A configuration of at most one section, "args".
class Configuration : public PluginEnvironment, public ConfigSection {
 public:
  Configuration(bool has_args, std::optional<std::string> value)
      : has_args_(has_args), value_(std::move(value)) {}
  ConfigSection* GetSection(const char* name) override {
    asked_sections += std::string(name) + ";";
    // Only args is found, and the same object then serves as that section.
    return has_args_ && std::strcmp(name, "args") == 0 ? this : nullptr;
  }
  const char* GetValue(const char* key) override {
    asked_keys += std::string(key) + ";";
    // No value stands for a missing key, which is distinct from a key whose value is empty.
    return value_ ? value_->c_str() : nullptr;
  }
  // Each question is appended with a semicolon, so one string comparison checks what was asked, in
  // which order and how often.
  std::string asked_sections, asked_keys;

 private:
  bool has_args_;
  std::optional<std::string> value_;
};

struct DefaultCase : testing::NamedCase {
  bool has_args;
  std::optional<std::string> value;
  const char* expected;
};

class DefaultDataSourceTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultDataSourceTest, ComesFromSectionArgs) {
  const DefaultCase& c = GetParam();
  Configuration configuration(c.has_args, c.value);
  PluginState state;
  state.Initialize(&configuration);
  EXPECT_STREQ(DefaultDataSource(), c.expected);
  // Exactly one question per level: GetValue is reached only when the section exists.
  EXPECT_EQ(configuration.asked_sections, "args;");
  EXPECT_EQ(configuration.asked_keys, c.has_args ? "default_data_source;" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, DefaultDataSourceTest,
    ::testing::Values(DefaultCase{{"NoSectionArgs"}, false, std::nullopt, "agentsvr"},
                      DefaultCase{{"NamedSource"}, true, std::string("ora19"), "ora19"},
                      DefaultCase{{"SectionWithoutKey"}, true, std::nullopt, ""},
                      DefaultCase{{"EmptyValue"}, true, std::string(""), ""}),
    testing::CaseName());

TEST(ResolveDataSource, FallsBackOnlyForAbsentOrEmptyNames) {
  SetDefaultDataSource("fallback");
  EXPECT_STREQ(ResolveDataSource(nullptr), "fallback");
  EXPECT_STREQ(ResolveDataSource(""), "fallback");
  // A blank is a name like any other: nothing is trimmed before the test for empty.
  EXPECT_STREQ(ResolveDataSource(" "), " ");
  EXPECT_STREQ(ResolveDataSource("ora1"), "ora1");
}

TEST(Registry, HoldsNothingBeforeInitialize) {
  PluginState state;
  AgentFunctionInfo info;
  // Filled with a pattern so that a write by the refused Find would show.
  std::memset(&info, 0x5A, sizeof info);
  EXPECT_FALSE(state.registry().Find(0, &info));
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&info)[0], 0x5A);
}

TEST(Registry, AnnouncesTheTwentyTwoFunctionsInOrder) {
  Configuration configuration(false, std::nullopt);
  PluginState state;
  state.Initialize(&configuration);

  // Spelled out entry by entry, so a reordered table fails here; the last one breaks the run, with
  // number 1999 at ordinal 21.
  const std::map<uint32_t, std::pair<int32_t, const char*>> expected = {
      {0, {1000, "mf_GetActionList"}},   {1, {1001, "mf_GetDatabase"}},
      {2, {1002, "mf_GetInstance"}},     {3, {1003, "mf_GetConnectionInfo"}},
      {4, {1004, "mf_GetTablespaceInfo"}}, {5, {1005, "mf_GetDataFile"}},
      {6, {1006, "mf_GetBufferHit"}},    {7, {1007, "mf_GetDDHit"}},
      {8, {1008, "mf_GetLibHit"}},       {9, {1009, "mf_GetSGAInfo"}},
      {10, {1010, "mf_GetSegmentInfo"}}, {11, {1011, "mf_GetSession"}},
      {12, {1012, "mf_GetLockDetail"}},  {13, {1013, "mf_GetLockInfo"}},
      {14, {1014, "mf_GetLockObject"}},  {15, {1015, "mf_GetCpuRatio"}},
      {16, {1016, "mf_GetDLSession"}},   {17, {1017, "mf_KillSession"}},
      {18, {1018, "mf_KillLockedObject"}}, {19, {1019, "mf_CustomSqlExec"}},
      {20, {1020, "mf_GetTopSqlInfo"}},  {21, {1999, "mf_GetInfoCust"}}};
  for (const auto& [ordinal, record] : expected) {
    AgentFunctionInfo info{};
    ASSERT_TRUE(state.registry().Find(ordinal, &info)) << ordinal;
    EXPECT_EQ(info.function_id, record.first) << ordinal;
    EXPECT_STREQ(info.caption, record.second) << ordinal;
    EXPECT_EQ(info.version, 0);
    EXPECT_EQ(info.reserved, 0);
    EXPECT_NE(info.entry_point, nullptr);
  }
  AgentFunctionInfo untouched;
  std::memset(&untouched, 0x5A, sizeof untouched);
  // 22 is the first ordinal past the end and UINT32_MAX the largest that the host can pass;
  // neither may write to the record.
  EXPECT_FALSE(state.registry().Find(22, &untouched));
  EXPECT_FALSE(state.registry().Find(UINT32_MAX, &untouched));
  // Byte 31 is the last of the 32-byte record on a 64-bit host.
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&untouched)[31], 0x5A);
}

TEST(Registry, SecondInitializeChangesNothing) {
  Configuration first(true, std::string("first"));
  Configuration second(true, std::string("second"));
  PluginState state;
  state.Initialize(&first);
  state.Initialize(&second);
  EXPECT_EQ(state.registry().records().size(), 22u);
  EXPECT_STREQ(DefaultDataSource(), "first");
  // The second call returns before it reads its configuration, so not even the section was asked
  // for.
  EXPECT_EQ(second.asked_sections, "");
}

TEST(ActionList, ListsEveryRegisteredFunctionWhateverTheRequest) {
  Configuration configuration(false, std::nullopt);
  // mf_GetActionList reads ThePlugin, so a local PluginState would not do; if it is already
  // initialized, this call changes nothing and the list is the same.
  ThePlugin().Initialize(&configuration);
  testing::MemoryWriter reply;

  EXPECT_EQ(mf_GetActionList(nullptr, nullptr, &reply), 0);

  const auto& calls = reply.calls();
  ASSERT_EQ(calls.size(), 3u + 22u * 3u);
  EXPECT_EQ(calls[0], "AddField(function_id,I,255,4)");
  EXPECT_EQ(calls[1], "AddField(caption,S,255,4)");
  EXPECT_EQ(calls[2], "AddField(version,I,255,4)");
  EXPECT_EQ(calls[3], "AddInteger(1000)");
  EXPECT_EQ(calls[4], "AddString(mf_GetActionList)");
  EXPECT_EQ(calls[5], "AddInteger(0)");
  // Of 69 calls the last row takes the final three, so it starts at index 66.
  const size_t last = calls.size() - 3;
  EXPECT_EQ(calls[last], "AddInteger(1999)");
  EXPECT_EQ(calls[last + 1], "AddString(mf_GetInfoCust)");
  EXPECT_EQ(calls[last + 2], "AddInteger(0)");
}

}  // namespace
}  // namespace dovin
