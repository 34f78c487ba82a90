/*
 * Presents a loaded Configuration to the plug-in as section objects that are made on first request
 * and owned by the environment.
 */
#ifndef AGENTHOST_CALLS_CONFIG_ENVIRONMENT_H_
#define AGENTHOST_CALLS_CONFIG_ENVIRONMENT_H_

#include <map>
#include <string>

#include "agenthost/calls/configuration.h"
#include "host/plugin_environment.h"

namespace agenthost {

// The environment handed to OnInit: every section of the configuration.
class ConfigEnvironment : public dovin::PluginEnvironment {
 public:
  explicit ConfigEnvironment(const Configuration& config);
  virtual ~ConfigEnvironment() = default;

  dovin::ConfigSection* GetSection(const char* name) override;

 private:
  class SectionView : public dovin::ConfigSection {
   public:
    explicit SectionView(const Configuration::Section* section) : section_(section) {}
    virtual ~SectionView() = default;
    const char* GetValue(const char* key) override;

   private:
    const Configuration::Section* section_;
  };

  // Held by reference: the Configuration must outlive this object, and its sections must stay in
  // place.
  const Configuration& config_;
  // Owns the views, so section pointers given to the plug-in end with the environment.
  std::map<const Configuration::Section*, SectionView> views_;
};

}  // namespace agenthost

#endif  // AGENTHOST_CALLS_CONFIG_ENVIRONMENT_H_
