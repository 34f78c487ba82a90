#include "host/message.h"
#include "queries/error.h"
#include "agenthost/command/command.h"
#include "agenthost/boundary/host_guard.h"
