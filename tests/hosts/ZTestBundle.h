#pragma once
// The plug-in library the host tests build around the test plug-in, opened as a host opens it.

#include <dlfcn.h>

#include <string>

inline std::string ZTestBundleLibraryPath() {
  return std::string(LOWDRIFT_TEST_BUNDLE) + "/Contents/x86_64-linux/" +
         LOWDRIFT_TEST_BUNDLE_NAME + ".so";
}

class ZLoadedLibrary {
 public:
  ZLoadedLibrary() : handle_(dlopen(ZTestBundleLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ZLoadedLibrary(const ZLoadedLibrary&) = delete;
  ZLoadedLibrary& operator=(const ZLoadedLibrary&) = delete;
  ~ZLoadedLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
  }

  void* Handle() const { return handle_; }
  template <class Function>
  Function* Symbol(const char* name) const {
    return reinterpret_cast<Function*>(dlsym(handle_, name));
  }

 private:
  void* handle_;
};
