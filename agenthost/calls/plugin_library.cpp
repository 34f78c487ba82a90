/*
 * Loads a plug-in as a shared library, takes it through its start and stop, and looks up and calls
 * the functions it announces. Load resolves six exports, runs OnInit and OnStart, then fills
 * functions_ by ordinal; Find searches that table and Call runs an entry found there. handle_ also
 * records whether there is anything to stop: it is null after a failure that comes before OnInit,
 * and the destructor then does nothing.
 */
#include "agenthost/calls/plugin_library.h"

#include <dlfcn.h>

#include <cerrno>

#include "agenthost/text/integer_text.h"

namespace agenthost {
namespace {

// A plug-in that never stops announcing is cut off here.
constexpr uint32_t kMaxFunctions = 4096;

template <typename Function>
bool Resolve(void* handle, const char* name, Function* function, std::string* error) {
  *function = reinterpret_cast<Function>(dlsym(handle, name));
  if (*function == nullptr) *error = std::string("the plug-in does not export ") + name;
  return *function != nullptr;
}

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path,
                                                   dovin::PluginEnvironment* environment,
                                                   std::string* error) {
  // A bare name is a file here, not a name for the loader to search.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  std::unique_ptr<PluginLibrary> plugin(new PluginLibrary);
  plugin->path_ = path;
  plugin->handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (plugin->handle_ == nullptr) {
    const char* reason = dlerror();
    *error = "cannot load plug-in " + path + ": " + (reason ? reason : "unknown reason");
    return nullptr;
  }
  OnInitFunction on_init;
  LifecycleFunction on_start;
  GetAgentFunctionInfoFunction function_info;
  std::string reason;
  // The chain stops at the first export not found, so reason names that one and the pointers after
  // it stay unset.
  if (!Resolve(plugin->handle_, "OnInit", &on_init, &reason) ||
      !Resolve(plugin->handle_, "OnStart", &on_start, &reason) ||
      !Resolve(plugin->handle_, "OnStop", &plugin->on_stop_, &reason) ||
      !Resolve(plugin->handle_, "OnUnload", &plugin->on_unload_, &reason) ||
      !Resolve(plugin->handle_, "GetLibVersion", &plugin->version_, &reason) ||
      !Resolve(plugin->handle_, "GetAgentFunctionInfo", &function_info, &reason)) {
    *error = "cannot use plug-in " + path + ": " + reason;
    dlclose(plugin->handle_);
    // Without this the destructor would call OnStop and OnUnload, either of them possibly
    // unresolved, on a library just closed.
    plugin->handle_ = nullptr;
    return nullptr;
  }
  // The plug-in gets the address of the heap object, which stays the same when the unique_ptr
  // moves to the caller.
  on_init(plugin.get(), environment, nullptr);
  on_start();
  for (uint32_t ordinal = 0; ordinal < kMaxFunctions; ++ordinal) {
    AgentFunctionEntry entry{ordinal, {}};
    if (function_info(ordinal, &entry.info) == 0) break;
    if (entry.info.entry_point == nullptr) {
      *error = "plug-in " + path + " announces function " + std::to_string(entry.info.function_id) +
               " without an entry point";
      // The plug-in is already started here, so leaving runs OnStop and OnUnload through the
      // destructor.
      return nullptr;
    }
    plugin->functions_.push_back(entry);
  }
  return plugin;
}

PluginLibrary::~PluginLibrary() {
  if (handle_ == nullptr) return;
  on_stop_();
  on_unload_();
  // Must come last: both callbacks, like the entry points in functions_, are code inside the
  // library.
  dlclose(handle_);
}

const AgentFunctionEntry* PluginLibrary::Find(int32_t function_id) const {
  for (const AgentFunctionEntry& entry : functions_) {
    if (entry.info.function_id == function_id) return &entry;
  }
  return nullptr;
}

const AgentFunctionEntry* PluginLibrary::Find(const std::string& number_or_caption) const {
  int32_t number;
  // Text that parses as a number is settled by number alone; its caption is not tried when no
  // function has that number.
  if (ParseInt32(number_or_caption, &number)) return Find(number);
  for (const AgentFunctionEntry& entry : functions_) {
    if (entry.info.caption != nullptr && number_or_caption == entry.info.caption) return &entry;
  }
  return nullptr;
}

int32_t PluginLibrary::Call(const AgentFunctionEntry& function, dovin::CallContext* context,
                            dovin::RecordReader* request, dovin::RecordWriter* reply) const {
  errno = 0;
  return function.info.entry_point(context, request, reply);
}

}  // namespace agenthost
