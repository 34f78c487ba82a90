#include <string>

#include "plugin/entry.h"
#include "host/plugin_abi.h"
