#include "host/message.h"
#include "queries/error.h"
