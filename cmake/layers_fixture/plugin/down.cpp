#include "queries/error.h"
#include "forward/sub_service_call.h"
