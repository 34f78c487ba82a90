#ifndef AGENTHOST_SERVE_SERVE_COMMAND_H_
#define AGENTHOST_SERVE_SERVE_COMMAND_H_

namespace agenthost {

// agenthost serve: loads the plug-in once, says the configuration's
// warnings on standard error as the other commands do, prints the URL with
// the access token, serves until SIGINT or SIGTERM, finishes the requests in flight,
// stops and unloads the plug-in. Returns the exit status: 0 after a clean
// stop, 1 when the server fails, 2 for bad input, reported in one line.
int RunServe(int argc, char** argv);

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_SERVE_COMMAND_H_
