/*
 * Ties a dlopen handle to one object, so symbols looked up through it are valid only while that
 * object lives.
 */
#include <dlfcn.h>

#include "robustness/loaded_library.h"

namespace dovin::robustness {

std::unique_ptr<LoadedLibrary> LoadedLibrary::Open(const std::string& path, std::string* error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    *error = dlerror();
    return nullptr;
  }
  // make_unique cannot reach the private constructor.
  return std::unique_ptr<LoadedLibrary>(new LoadedLibrary(handle));
}

LoadedLibrary::~LoadedLibrary() { dlclose(handle_); }

void* LoadedLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace dovin::robustness
