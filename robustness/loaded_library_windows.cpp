/*
 * Ties a LoadLibraryA module to one object, whose end drops that hold on the library.
 */
#include <windows.h>

#include "robustness/loaded_library.h"

namespace dovin::robustness {

std::unique_ptr<LoadedLibrary> LoadedLibrary::Open(const std::string& path, std::string* error) {
  HMODULE module = LoadLibraryA(path.c_str());
  // The error code is per thread and later API calls may overwrite it, so it is read at once.
  if (module == nullptr) {
    *error = "LoadLibraryA failed with error " + std::to_string(GetLastError());
    return nullptr;
  }
  return std::unique_ptr<LoadedLibrary>(new LoadedLibrary(module));
}

LoadedLibrary::~LoadedLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* LoadedLibrary::Symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace dovin::robustness
