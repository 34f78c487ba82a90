/*
 * Sorts an object's name into a kind of fixed object by its prefix and words the refusal for that
 * kind.
 */
#include "agenthost/lab/fixed_objects.h"

#include <sqlite3.h>

#include <cstring>

namespace agenthost {

namespace {

struct Prefix {
  const char* text;
  FixedObject kind;
};

// No prefix here is the start of another, so their order does not affect the result.
const Prefix kPrefixes[] = {
    {"v$", FixedObject::kFixedView},       {"gv$", FixedObject::kFixedView},
    {"dba_", FixedObject::kDictionary},    {"lab_", FixedObject::kLabMachinery},
    {"user_", FixedObject::kDictionary},   {"all_", FixedObject::kDictionary},
};

}  // namespace

FixedObject FixedObjectOf(const char* name) {
  if (name == nullptr) return FixedObject::kNone;
  // DUAL is compared as a whole name, so "dual_copy" is not a fixed object.
  if (sqlite3_stricmp(name, "dual") == 0) return FixedObject::kDictionary;
  for (const Prefix& prefix : kPrefixes) {
    if (sqlite3_strnicmp(name, prefix.text, static_cast<int>(std::strlen(prefix.text))) == 0) {
      return prefix.kind;
    }
  }
  return FixedObject::kNone;
}

std::string FixedObjectRefusal(FixedObject kind, const char* name) {
  switch (kind) {
    case FixedObject::kFixedView:
      return "ORA-02030: can only select from fixed tables/views";
    case FixedObject::kDictionary:
      return "ORA-01031: insufficient privileges";
    default:
      // This is the one branch that reads name, which must not be null here.
      return std::string("not authorized: ") + name + " is the lab's own and only the host changes it";
  }
}

}  // namespace agenthost
