#include "platform/LibraryPath_linux.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

namespace platform {

std::string LibraryFilePath() {
  Dl_info info{};
  // Any symbol of this object will do; dladdr names the object that contains it.
  if (::dladdr(reinterpret_cast<const void*>(&LibraryFilePath), &info) == 0 ||
      info.dli_fname == nullptr)
    return std::string();
  // A program found through PATH may be reported by its bare name; resolve it to be sure.
  char resolved[PATH_MAX];
  if (::realpath(info.dli_fname, resolved) != nullptr) return resolved;
  return info.dli_fname;
}

}  // namespace platform
