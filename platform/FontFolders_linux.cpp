#include "platform/FontFolders_linux.h"

#include <fontconfig/fontconfig.h>

namespace platform {

std::vector<std::string> GetSystemFontFolders() {
  std::vector<std::string> folders;
  FcConfig* config = FcInitLoadConfig();
  if (config == nullptr) return folders;
  if (FcStrList* list = FcConfigGetFontDirs(config)) {
    while (const FcChar8* folder = FcStrListNext(list))
      folders.emplace_back(reinterpret_cast<const char*>(folder));
    FcStrListDone(list);
  }
  FcConfigDestroy(config);
  return folders;
}

}  // namespace platform
