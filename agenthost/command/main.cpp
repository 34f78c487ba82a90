/*
 * Sends serve to its own entry point and other command lines to RunCommand.
 */
#include "agenthost/command/command.h"
#include "agenthost/command/serve_live.h"
#include "agenthost/serve/serve_options.h"

int main(int argc, char** argv) {
  if (agenthost::IsServeCommand(argc, argv)) return agenthost::RunServeLive(argc, argv);
  return agenthost::RunCommand(argc, argv);
}
