#ifndef AGENTHOST_COMMAND_SERVE_LIVE_H_
#define AGENTHOST_COMMAND_SERVE_LIVE_H_

namespace agenthost {

// agenthost serve, and with --live (and its --seed and --speed) the labs'
// workloads beside the server from its start until it has stopped. The exit
// status of serve, or 1 when a workload failed, 2 for bad input.
int RunServeLive(int argc, char** argv);

}  // namespace agenthost

#endif  // AGENTHOST_COMMAND_SERVE_LIVE_H_
