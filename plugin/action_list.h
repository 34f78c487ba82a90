#ifndef DOVIN_PLUGIN_ACTION_LIST_H_
#define DOVIN_PLUGIN_ACTION_LIST_H_

#include <cstdint>

namespace dovin {

class CallContext;
class RecordReader;
class RecordWriter;

// Function 1000: one row (function_id, caption, version) per registered
// function, in registration order. Always 0.
int32_t mf_GetActionList(CallContext* context, RecordReader* request, RecordWriter* reply);

}  // namespace dovin

#endif  // DOVIN_PLUGIN_ACTION_LIST_H_
