#include "draw/ZJPEGLibrary.h"

#include "core/ZLoadedFunctions.h"

const detail::ZJPEGLibrary& detail::Jpeg() {
  return ZRequireLoadedFunctions<ZJPEGLibrary>("libjpeg.so.62",
                                               LOWDRIFT_RESOLVE_ALL(LOWDRIFT_JPEG_FUNCTIONS),
                                               "The JPEG library could not be loaded.");
}
