#include "core/ZFreeTypeLibrary.h"

#include "core/ZException.h"

const detail::ZFreeTypeLibrary* detail::LoadFreeType() {
  return platform::LoadedFunctions<ZFreeTypeLibrary>(
      "libfreetype.so.6", LOWDRIFT_RESOLVE_ALL(LOWDRIFT_FREETYPE_FUNCTIONS));
}

const detail::ZFreeTypeLibrary& detail::FreeType() {
  if (const ZFreeTypeLibrary* library = LoadFreeType()) return *library;
  throw ZException(ZString(), ZString("The FreeType library could not be loaded."),
                   ZException::kCannotOpen);
}
