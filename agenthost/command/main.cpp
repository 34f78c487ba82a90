#include "agenthost/command/command.h"
#include "agenthost/serve/serve_command.h"
#include "agenthost/serve/serve_options.h"

int main(int argc, char** argv) {
  if (agenthost::IsServeCommand(argc, argv)) return agenthost::RunServe(argc, argv);
  return agenthost::RunCommand(argc, argv);
}
