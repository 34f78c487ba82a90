/*
 * Answers the plug-in's lookups of sections and keys through small views over the host's
 * Configuration, with nullptr for a null or unknown name.
 */
#include "agenthost/calls/config_environment.h"

#include "agenthost/boundary/errno_guard.h"
#include "agenthost/boundary/host_guard.h"

namespace agenthost {

ConfigEnvironment::ConfigEnvironment(const Configuration& config) : config_(config) {}

dovin::ConfigSection* ConfigEnvironment::GetSection(const char* name) {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<dovin::ConfigSection*>(nullptr), [&]() -> dovin::ConfigSection* {
    if (name == nullptr) return nullptr;
    const Configuration::Section* section = config_.FindSection(name);
    if (section == nullptr) return nullptr;
    // Keyed by the section's address, so asking twice yields the same view. Map nodes stay put, so
    // views handed out earlier remain valid as more are added.
    return &views_.try_emplace(section, section).first->second;
  });
}

const char* ConfigEnvironment::SectionView::GetValue(const char* key) {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<const char*>(nullptr), [&]() -> const char* {
    if (key == nullptr) return nullptr;
    const std::string* value = Configuration::FindValue(*section_, key);
    return value ? value->c_str() : nullptr;
  });
}

}  // namespace agenthost
