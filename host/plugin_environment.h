#ifndef DOVIN_HOST_PLUGIN_ENVIRONMENT_H_
#define DOVIN_HOST_PLUGIN_ENVIRONMENT_H_

namespace dovin {

// One section of the host's configuration.
class ConfigSection {
 public:
  // The value of key, or nullptr when the section has none.
  virtual const char* GetValue(const char* key) = 0;

 protected:
  ~ConfigSection() = default;
};

// The host's configuration, handed to OnInit and not used after it returns.
class PluginEnvironment {
 public:
  // The named section, or nullptr when the configuration has none.
  virtual ConfigSection* GetSection(const char* name) = 0;

 protected:
  ~PluginEnvironment() = default;
};

}  // namespace dovin

#endif  // DOVIN_HOST_PLUGIN_ENVIRONMENT_H_
