#include "platform/SharedLibrary_linux.h"

#include <dlfcn.h>

namespace platform {

std::string SharedLibrary::Open(const std::string& path) {
  return OpenWith(path, RTLD_NOW | RTLD_LOCAL);
}

std::string SharedLibrary::OpenForProcess(const std::string& path) {
  return OpenWith(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

std::string SharedLibrary::OpenWith(const std::string& path, int flags) {
  Close();
  handle_ = ::dlopen(path.c_str(), flags);
  if (handle_ != nullptr) return std::string();
  const char* reason = ::dlerror();
  return reason != nullptr ? reason : "unknown reason";
}

void* SharedLibrary::Symbol(const char* name) const {
  return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

void SharedLibrary::Close() noexcept {
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
}

}  // namespace platform
