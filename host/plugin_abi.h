#ifndef DOVIN_HOST_PLUGIN_ABI_H_
#define DOVIN_HOST_PLUGIN_ABI_H_

#include <cstddef>
#include <cstdint>

namespace dovin {
class CallContext;
class PluginEnvironment;
class RecordReader;
class RecordWriter;
}  // namespace dovin

// An agent function: 0 for success, other results as each function states.
typedef int32_t (*AgentFunction)(dovin::CallContext* context,
                                 dovin::RecordReader* request,
                                 dovin::RecordWriter* reply);

// Announces one agent function to the host, which receives it by copy.
struct AgentFunctionInfo {
  int32_t function_id;
  int32_t version;
  AgentFunction entry_point;
  int32_t reserved;
  const char* caption;
};

static_assert(sizeof(void*) != 8 || (sizeof(AgentFunctionInfo) == 32 &&
                                     offsetof(AgentFunctionInfo, entry_point) == 8 &&
                                     offsetof(AgentFunctionInfo, reserved) == 16 &&
                                     offsetof(AgentFunctionInfo, caption) == 24),
              "record layout of the 64-bit host");

// The six exports, as the host looks them up with dlsym.
extern "C" {
typedef void (*OnInitFunction)(void* host, dovin::PluginEnvironment* environment,
                               void* reserved);
typedef void (*LifecycleFunction)(void);
typedef const char* (*GetLibVersionFunction)(void);
typedef int32_t (*GetAgentFunctionInfoFunction)(uint32_t index,
                                                AgentFunctionInfo* info);
}

#endif  // DOVIN_HOST_PLUGIN_ABI_H_
