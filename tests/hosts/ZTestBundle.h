#pragma once
// The plug-in library the host tests build around the test plug-in, opened as a host opens it.

#include <dlfcn.h>

#include <string>

#include "tests/ZTestPaths.h"

inline std::string ZTestBundleLibraryPath() {
  return std::string(kTestBundle) + "/Contents/x86_64-linux/" + kTestBundleName + ".so";
}

// The plain VST2 copy of that library, as VST2 hosts find it.
inline std::string ZTestVST2LibraryPath() {
  return std::string(kTestBundle) + "/../vst/" + kTestBundleName + ".so";
}

class ZLoadedLibrary {
 public:
  explicit ZLoadedLibrary(const std::string& path = ZTestBundleLibraryPath())
      : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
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
