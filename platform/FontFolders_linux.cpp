#include "platform/FontFolders_linux.h"

#include <fontconfig/fontconfig.h>

#include "platform/SharedLibrary_linux.h"

namespace platform {

namespace {

#define LOWDRIFT_FONTCONFIG_FUNCTIONS(F) \
  F(FcConfigDestroy) F(FcConfigGetFontDirs) F(FcInitLoadConfig) F(FcStrListDone) F(FcStrListNext)

// Named as fontconfig's functions, so that the calls below read as fontconfig's own.
struct Fontconfig {
#define LOWDRIFT_FONTCONFIG_MEMBER(name) decltype(&::name) name;
  LOWDRIFT_FONTCONFIG_FUNCTIONS(LOWDRIFT_FONTCONFIG_MEMBER)
#undef LOWDRIFT_FONTCONFIG_MEMBER
};

// fontconfig (and the XML parser it needs) is loaded with the first listing: a process that
// never lists the system's fonts maps neither.
const Fontconfig* LoadFontconfig() {
  return LoadedFunctions<Fontconfig>(
      "libfontconfig.so.1", [](const SharedLibrary& library, Fontconfig& f) {
        bool complete = true;
#define LOWDRIFT_FONTCONFIG_RESOLVE(name) complete = library.Resolve(f.name, #name) && complete;
        LOWDRIFT_FONTCONFIG_FUNCTIONS(LOWDRIFT_FONTCONFIG_RESOLVE)
#undef LOWDRIFT_FONTCONFIG_RESOLVE
        return complete;
      });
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
