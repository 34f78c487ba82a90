#ifndef AGENTHOST_CALLS_PLUGIN_LIBRARY_H_
#define AGENTHOST_CALLS_PLUGIN_LIBRARY_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/plugin_abi.h"
#include "host/plugin_environment.h"

namespace agenthost {

// An agent function as the plug-in announced it.
struct AgentFunctionEntry {
  uint32_t ordinal;
  AgentFunctionInfo info;
};

// A plug-in loaded with dlopen and started: OnInit with the environment,
// then OnStart; the functions are read by ordinal until the plug-in gives no
// record. Destroying it calls OnStop and OnUnload and unloads the library.
// Load a library once per process: it keeps what OnInit gave it.
class PluginLibrary {
 public:
  // nullptr, with *error a one-line reason, when path cannot be loaded,
  // lacks one of the six exports or announces a function without entry point.
  static std::unique_ptr<PluginLibrary> Load(const std::string& path,
                                             dovin::PluginEnvironment* environment,
                                             std::string* error);
  ~PluginLibrary();

  const std::string& path() const { return path_; }
  const char* version() const { return version_(); }
  const std::vector<AgentFunctionEntry>& functions() const { return functions_; }
  // The function with this number or, failing that, this caption; nullptr
  // when there is none.
  const AgentFunctionEntry* Find(const std::string& number_or_caption) const;
  const AgentFunctionEntry* Find(int32_t function_id) const;

  // Calls the function's entry point with errno cleared, so that the error
  // the plug-in reports can only come from this call.
  int32_t Call(const AgentFunctionEntry& function, dovin::CallContext* context,
               dovin::RecordReader* request, dovin::RecordWriter* reply) const;

 private:
  PluginLibrary() = default;

  std::string path_;
  void* handle_ = nullptr;
  GetLibVersionFunction version_ = nullptr;
  LifecycleFunction on_stop_ = nullptr;
  LifecycleFunction on_unload_ = nullptr;
  std::vector<AgentFunctionEntry> functions_;
};

}  // namespace agenthost

#endif  // AGENTHOST_CALLS_PLUGIN_LIBRARY_H_
