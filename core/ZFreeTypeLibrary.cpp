#include "core/ZFreeTypeLibrary.h"

#include "core/ZLoadedFunctions.h"

namespace {

// One fill for both look-ups, so that they share one load.
constexpr auto kResolveFreeType = LOWDRIFT_RESOLVE_ALL(LOWDRIFT_FREETYPE_FUNCTIONS);
constexpr char kFreeTypeFile[] = "libfreetype.so.6";

}  // namespace

const detail::ZFreeTypeLibrary* detail::LoadFreeType() {
  return platform::LoadedFunctions<ZFreeTypeLibrary>(kFreeTypeFile, kResolveFreeType);
}

const detail::ZFreeTypeLibrary& detail::FreeType() {
  return ZRequireLoadedFunctions<ZFreeTypeLibrary>(kFreeTypeFile, kResolveFreeType,
                                                   "The FreeType library could not be loaded.");
}
