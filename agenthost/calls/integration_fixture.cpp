#include "agenthost/calls/integration_fixture.h"

#include "agenthost/calls/config_environment.h"
#include "agenthost/text/gbk_text.h"

namespace agenthost {
namespace {

// The plug-in keeps its default data source from OnInit for its life. A
// failure here would only skip the tests, so each test fails on it instead.
class PluginEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    Configuration config = Configuration::Bundled("unused");
    ConfigEnvironment environment(config);
    plugin_ = PluginLibrary::Load(PluginPath(), &environment, &load_error_);
  }
  void TearDown() override { plugin_.reset(); }

  static std::unique_ptr<PluginLibrary> plugin_;
  static std::string load_error_;
};

std::unique_ptr<PluginLibrary> PluginEnvironment::plugin_;
std::string PluginEnvironment::load_error_;

[[maybe_unused]] ::testing::Environment* const kPluginEnvironment =
    ::testing::AddGlobalTestEnvironment(new PluginEnvironment);

}  // namespace

const PluginLibrary& ThePlugin() { return *PluginEnvironment::plugin_; }

void IntegrationTest::SetUp() {
  ASSERT_NE(PluginEnvironment::plugin_, nullptr)
      << "cannot load the plug-in " << PluginPath() << ": " << PluginEnvironment::load_error_;
}

void IntegrationTest::StartHost(const std::string& extra_ini) {
  const std::string path = folder_.Write("host.ini",
                                         "[args]\ndefault_data_source = agentsvr\n"
                                         "[data_sources]\nagentsvr = agentsvr.db\n" +
                                             extra_ini);
  std::string error;
  ASSERT_TRUE(Configuration::Load(path, &config_, &error)) << error;
  data_sources_ = std::make_unique<DataSources>();
  ASSERT_TRUE(data_sources_->Open(config_, &error)) << error;
  sub_service_ = std::make_unique<SubService>(config_.sub_service(), data_sources_.get());
}

CallOutcome IntegrationTest::Call(int function_id,
                                  const std::vector<RequestParameter>& parameters) {
  if (data_sources_ == nullptr) StartHost();
  const AgentFunctionEntry* function = ThePlugin().Find(function_id);
  EXPECT_NE(function, nullptr) << function_id;
  if (function == nullptr) return CallOutcome();
  RecordSet request;
  std::string error;
  EXPECT_TRUE(BuildRequest(parameters, &request, &error)) << error;
  const HostServices services{data_sources_.get(), sub_service_.get(), config_.business_log()};
  CallOutcome outcome = RunCall(ThePlugin(), *function, services, request);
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
  static const Dataset none;
  EXPECT_EQ(outcome.reply.datasets.size(), 1u);
  return outcome.reply.datasets.empty() ? none : outcome.reply.datasets[0];
}

}  // namespace agenthost
