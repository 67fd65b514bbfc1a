#include "platform/FontFolders_linux.h"

#include <fontconfig/fontconfig.h>

#include "platform/SharedLibrary_linux.h"

namespace platform {

namespace {

#define LOWDRIFT_FONTCONFIG_FUNCTIONS(F) \
  F(FcConfigDestroy) F(FcConfigGetFontDirs) F(FcInitLoadConfig) F(FcStrListDone) F(FcStrListNext)

// Named as fontconfig's functions, so that the calls below read as fontconfig's own.
struct Fontconfig {
  LOWDRIFT_FONTCONFIG_FUNCTIONS(LOWDRIFT_FUNCTION_MEMBER)
};

// fontconfig (and the XML parser it needs) is loaded with the first listing: a process that
// never lists the system's fonts maps neither.
const Fontconfig* LoadFontconfig() {
  return LoadedFunctions<Fontconfig>(
      "libfontconfig.so.1", LOWDRIFT_RESOLVE_ALL(LOWDRIFT_FONTCONFIG_FUNCTIONS));
}

}  // namespace

std::vector<std::string> GetSystemFontFolders() {
  std::vector<std::string> folders;
  const Fontconfig* fc = LoadFontconfig();
  if (fc == nullptr) return folders;
  FcConfig* config = fc->FcInitLoadConfig();
  if (config == nullptr) return folders;
  if (FcStrList* list = fc->FcConfigGetFontDirs(config)) {
    while (const FcChar8* folder = fc->FcStrListNext(list))
      folders.emplace_back(reinterpret_cast<const char*>(folder));
    fc->FcStrListDone(list);
  }
  fc->FcConfigDestroy(config);
  return folders;
}

}  // namespace platform
