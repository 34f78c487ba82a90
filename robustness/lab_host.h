#ifndef DOVIN_ROBUSTNESS_LAB_HOST_H_
#define DOVIN_ROBUSTNESS_LAB_HOST_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "agenthost/calls/call_runner.h"
#include "agenthost/calls/running_host.h"
#include "agenthost/calls/sub_service.h"
#include "agenthost/records/request_builder.h"
#include "agenthost/test_support/test_support.h"

namespace dovin::robustness {

// Which of the host's sub-services a forwarded call reaches.
enum class SubServiceKind { kRunsSql, kRefuses };

// The agent host's runtime with the real plug-in over labs of its own:
// "agentsvr" (the plug-in's default, only read), "contested" and one lab
// per thread for the kills, and two sub-services on "agentsvr". The host
// offers its business log. Load one per process: the plug-in keeps what
// OnInit gave it.
class LabHost {
 public:
  // Fails the test, leaving no plug-in, when the host cannot start.
  explicit LabHost(int kill_labs);

  bool started() const { return host_ != nullptr; }
  static std::string KillLab(int index) { return "kill" + std::to_string(index); }

  // One call as the host serves a request; safe from any thread.
  agenthost::CallOutcome Call(int32_t function_id,
                              const std::vector<agenthost::RequestParameter>& parameters,
                              SubServiceKind sub_service = SubServiceKind::kRunsSql) const;

 private:
  void Start(int kill_labs);

  agenthost::ScratchFolder folder_;
  std::unique_ptr<agenthost::RunningHost> host_;  // its own sub-service runs the SQL
  std::unique_ptr<agenthost::SubService> refuses_;
};

agenthost::RequestParameter Param(const std::string& name, int value);
agenthost::RequestParameter Param(const std::string& name, const std::string& gbk_text);

}  // namespace dovin::robustness

#endif  // DOVIN_ROBUSTNESS_LAB_HOST_H_
