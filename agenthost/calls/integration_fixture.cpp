/*
 * Gives the integration tests one loaded plug-in per binary and a host per test. The environment
 * loads the plug-in before the first test, and SetUp fails a test when that did not work. Call
 * then builds a request, runs the function against the test's host and checks the ledger, while
 * the helpers at the end read the reply as UTF-8 text. StartHost comes before Call where a test
 * needs its own settings.
 */
#include "agenthost/calls/integration_fixture.h"

#include "agenthost/text/gbk_text.h"

namespace agenthost {
namespace {

// The plug-in keeps its default data source from OnInit for its life, so it
// is started once per binary, in a host of its own that opens no lab. A
// failure here would only skip the tests, so each test fails on it instead.
class PluginEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    auto host = std::make_unique<RunningHost>(Configuration::Bundled("unused"));
    // host_ is set on success alone, so a null host_ means load_error_ holds the reason.
    if (host->LoadPlugin(PluginPath(), &load_error_)) host_ = std::move(host);
  }
  // Ends the host while the test program is still running rather than during the destruction of
  // static objects.
  void TearDown() override { host_.reset(); }

  static std::unique_ptr<RunningHost> host_;
  static std::string load_error_;
};

std::unique_ptr<RunningHost> PluginEnvironment::host_;
std::string PluginEnvironment::load_error_;

// Initialised before main, which registers it before the tests run. GoogleTest takes ownership, so
// it is never deleted here.
[[maybe_unused]] ::testing::Environment* const kPluginEnvironment =
    ::testing::AddGlobalTestEnvironment(new PluginEnvironment);

}  // namespace

// Valid only once SetUp has passed, as host_ is null after a failed load.
const PluginLibrary& ThePlugin() { return PluginEnvironment::host_->plugin(); }

void IntegrationTest::SetUp() {
  ASSERT_NE(PluginEnvironment::host_, nullptr)
      << "cannot load the plug-in " << PluginPath() << ": " << PluginEnvironment::load_error_;
}

void IntegrationTest::StartHost(const std::string& extra_ini) {
  // extra_ini lands after the [data_sources] section, so it has to open with a section header of
  // its own.
  const std::string path = folder_.Write("host.ini",
                                         "[args]\ndefault_data_source = agentsvr\n"
                                         "[data_sources]\nagentsvr = agentsvr.db\n" +
                                             extra_ini);
  std::string error;
  Configuration config;
  ASSERT_TRUE(Configuration::Load(path, &config, &error)) << error;
  host_ = std::make_unique<RunningHost>(std::move(config));
  ASSERT_TRUE(host_->OpenDataSources(&error)) << error;
}

CallOutcome IntegrationTest::Call(int function_id,
                                  const std::vector<RequestParameter>& parameters) {
  // A host from an earlier StartHost or Call is kept, together with its settings and labs.
  if (host_ == nullptr) StartHost();
  const AgentFunctionEntry* function = ThePlugin().Find(function_id);
  EXPECT_NE(function, nullptr) << function_id;
  // EXPECT_NE does not leave the function, so the null case needs its own return.
  if (function == nullptr) return CallOutcome();
  RecordSet request;
  std::string error;
  EXPECT_TRUE(BuildRequest(parameters, &request, &error)) << error;
  CallOutcome outcome = RunCall(ThePlugin(), *function, host_->services(), request);
  // Makes every call a check of object handling too: anything left or given back wrongly fails the
  // test.
  EXPECT_EQ(outcome.ledger.Problems(), std::vector<std::string>()) << "function " << function_id;
  return outcome;
}

RequestParameter Param(const std::string& name, int value) { return {name, Value::Integer(value)}; }

RequestParameter Param(const std::string& name, const std::string& gbk_text) {
  return {name, Value::Text(gbk_text)};
}

std::vector<std::string> FieldNames(const Dataset& dataset) {
  std::vector<std::string> names;
  for (const Field& field : dataset.fields) names.push_back(field.name);
  return names;
}

// The first field of that name counts. Cases without a text give a marker in angle brackets, so a
// failed comparison shows what was found instead.
std::string ValueOf(const Dataset& dataset, size_t row, const std::string& field) {
  for (size_t f = 0; f < dataset.fields.size(); ++f) {
    if (dataset.fields[f].name != field) continue;
    const Value* value = dataset.At(row, f);
    if (value == nullptr) return "<missing>";
    switch (value->kind) {
      case Value::kInteger:
        return std::to_string(value->integer);
      case Value::kText:
        return GbkToUtf8(value->bytes);
      case Value::kNoText:
        return "<null>";
      case Value::kRaw:
        return "<raw>";
    }
  }
  return "<no field " + field + ">";
}

const Dataset& OnlyDataset(const CallOutcome& outcome) {
  // Static, so the reference stays valid after return. Otherwise it points into outcome, which the
  // caller must keep.
  static const Dataset none;
  EXPECT_EQ(outcome.reply.datasets.size(), 1u);
  return outcome.reply.datasets.empty() ? none : outcome.reply.datasets[0];
}

}  // namespace agenthost
