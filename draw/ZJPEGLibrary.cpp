#include "draw/ZJPEGLibrary.h"

#include "core/ZException.h"
#include "platform/SharedLibrary_linux.h"

const detail::ZJPEGLibrary& detail::Jpeg() {
  const ZJPEGLibrary* library = platform::LoadedFunctions<ZJPEGLibrary>(
      "libjpeg.so.62", LOWDRIFT_RESOLVE_ALL(LOWDRIFT_JPEG_FUNCTIONS));
  if (library == nullptr)
    throw ZException({}, ZString("The JPEG library could not be loaded."), ZException::kCannotOpen);
  return *library;
}
