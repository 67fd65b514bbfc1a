#include "draw/gl/ZGluTessellatorLibrary.h"

const ZGluTessellatorLibrary* ZGluTessellatorLibrary::Get() {
  return platform::LoadedFunctions<ZGluTessellatorLibrary>(
      "libGLU.so.1", LOWDRIFT_RESOLVE_ALL(LOWDRIFT_GLU_FUNCTIONS));
}
