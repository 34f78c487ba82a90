#ifndef AGENTHOST_CALLS_CONFIGURATION_H_
#define AGENTHOST_CALLS_CONFIGURATION_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "agenthost/lab/lab_settings.h"

namespace agenthost {

// How the host's own sub-service answers a synchronous call.
enum class SubServiceMode {
  kNormal,       // runs the request's "sql": return code 0 and the result, or -1 and the error
  kTimeout,      // the call times out
  kUnreachable,  // the message cannot be sent
  kNoAnswer,     // the call comes back without an answer
  kRoute,        // return code 1 with a route text
  kError,        // return code -1 with an error text
  kNoBody,       // return code 0 without a body
  kBadBody,      // return code 0 with a body that cannot be unpacked
};

struct SubServiceSettings {
  std::string data_source;
  SubServiceMode mode = SubServiceMode::kNormal;
  int32_t return_code = 0;  // of a normal answer that carries a result
};

// The host's configuration. The plug-in sees every section; the host reads
// [data_sources] (data-source name = lab file, relative to the file's
// folder), [business_log] enabled, [lab] busy_timeout_ms,
// statement_timeout_ms and max_result_bytes, and [sub_service] data_source,
// mode and return_code. A line longer than the INI parser takes (its LF or
// CR LF not counted) or holding a NUL byte is refused, never split. Section and key names are matched without regard to case,
// data-source names exactly.
class Configuration {
 public:
  using Section = std::map<std::string, std::string>;  // lower-case key -> value

  // False, with *error a one-line reason, when path cannot be read or holds
  // a malformed line or a bad value for one of the host's own keys.
  static bool Load(const std::string& path, Configuration* config, std::string* error);
  // The configuration used without a file: the lab at lab_path serves as
  // the default data source "agentsvr".
  static Configuration Bundled(const std::string& lab_path);

  // The named section, or nullptr.
  const Section* FindSection(const std::string& name) const;
  // The value of key in section, or nullptr.
  static const std::string* FindValue(const Section& section, const std::string& key);
  const std::map<std::string, std::string>& data_sources() const { return data_sources_; }
  bool business_log() const { return business_log_; }
  const SubServiceSettings& sub_service() const { return sub_service_; }
  const LabSettings& lab() const { return lab_; }
  // What is allowed but likely a mistake, one line each, for the start.
  std::vector<std::string> Warnings() const;

 private:
  bool Interpret(std::string* error);

  std::map<std::string, Section> sections_;  // by lower-case name
  std::map<std::string, std::string> data_sources_;
  bool business_log_ = true;
  SubServiceSettings sub_service_;
  LabSettings lab_;
};

}  // namespace agenthost

#endif  // AGENTHOST_CALLS_CONFIGURATION_H_
