/*
 * Appends records and copies them out by position; the function number comes from a separate
 * counter, so numbers may jump while ordinals stay consecutive.
 */
#include "plugin/function_registry.h"

namespace dovin {

void FunctionRegistry::Register(AgentFunction entry_point, const char* caption) {
  AgentFunctionInfo info{};
  info.function_id = next_function_id_++;
  info.version = 0;
  info.entry_point = entry_point;
  info.reserved = 0;
  info.caption = caption;
  records_.push_back(info);
}

bool FunctionRegistry::Find(uint32_t ordinal, AgentFunctionInfo* info) const {
  if (ordinal >= records_.size()) return false;
  *info = records_[ordinal];
  return true;
}

}  // namespace dovin
