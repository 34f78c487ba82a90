/*
 * Keeps the default name in one function-local static; pointers returned for it point into that
 * string and go stale when it is set again.
 */
#include "queries/default_data_source.h"

namespace dovin {
namespace {

std::string& Stored() {
  static std::string name;
  return name;
}

}  // namespace

void SetDefaultDataSource(std::string name) { Stored() = std::move(name); }

const char* DefaultDataSource() { return Stored().c_str(); }

const char* ResolveDataSource(const char* requested) {
  return (requested != nullptr && requested[0] != '\0') ? requested : DefaultDataSource();
}

}  // namespace dovin
