#ifndef AGENTHOST_LAB_FIXED_OBJECTS_H_
#define AGENTHOST_LAB_FIXED_OBJECTS_H_

#include <string>

namespace agenthost {

// The objects that only the host may change: the instance's fixed views
// (V$, GV$), its dictionary (DBA_, USER_, ALL_, DUAL) and the lab's own
// machinery (LAB_), by the name a statement gives them. SQLite guards its own (SQLITE_) itself.
enum class FixedObject { kNone, kFixedView, kDictionary, kLabMachinery };

// What kind of fixed object name is, whatever its letters' case.
FixedObject FixedObjectOf(const char* name);

// The refusal a client gets for changing name of that kind, as the lab
// words it: Oracle's error for the instance's objects.
std::string FixedObjectRefusal(FixedObject kind, const char* name);

}  // namespace agenthost

#endif  // AGENTHOST_LAB_FIXED_OBJECTS_H_
