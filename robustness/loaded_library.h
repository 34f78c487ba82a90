#ifndef DOVIN_ROBUSTNESS_LOADED_LIBRARY_H_
#define DOVIN_ROBUSTNESS_LOADED_LIBRARY_H_

#include <memory>
#include <string>

namespace dovin::robustness {

// A shared library loaded as a host loads the plug-in (dlopen or
// LoadLibraryA), unloaded when this goes.
class LoadedLibrary {
 public:
  // nullptr, with the loader's message in *error, when it cannot be loaded.
  static std::unique_ptr<LoadedLibrary> Open(const std::string& path, std::string* error);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // The exported symbol, or nullptr.
  void* Symbol(const char* name) const;
  template <typename Function>
  Function Find(const char* name) const {
    return reinterpret_cast<Function>(Symbol(name));
  }

 private:
  explicit LoadedLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace dovin::robustness

#endif  // DOVIN_ROBUSTNESS_LOADED_LIBRARY_H_
