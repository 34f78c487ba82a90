#ifndef DOVIN_QUERIES_DEFAULT_DATA_SOURCE_H_
#define DOVIN_QUERIES_DEFAULT_DATA_SOURCE_H_

#include <string>

namespace dovin {

// Set while the library initialises, read-only afterwards.
void SetDefaultDataSource(std::string name);

// The data source that a request naming none uses.
const char* DefaultDataSource();

// The request's data source, or the default one when it is absent or empty.
const char* ResolveDataSource(const char* requested);

}  // namespace dovin

#endif  // DOVIN_QUERIES_DEFAULT_DATA_SOURCE_H_
