/*
 * Passes the command line to RunCommand and returns its result as the process's exit status.
 */
#include "agenthost/command.h"

int main(int argc, char** argv) { return agenthost::RunCommand(argc, argv); }
