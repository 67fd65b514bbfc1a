#include "draw/gl/ZGluTessellatorLibrary.h"

#include "platform/SharedLibrary_linux.h"

const ZGluTessellatorLibrary* ZGluTessellatorLibrary::Get() {
  return platform::LoadedFunctions<ZGluTessellatorLibrary>(
      "libGLU.so.1", [](const platform::SharedLibrary& library, ZGluTessellatorLibrary& f) {
        return library.Resolve(f.NewTess, "gluNewTess") &&
               library.Resolve(f.DeleteTess, "gluDeleteTess") &&
               library.Resolve(f.TessProperty, "gluTessProperty") &&
               library.Resolve(f.TessNormal, "gluTessNormal") &&
               library.Resolve(f.TessCallback, "gluTessCallback") &&
               library.Resolve(f.TessBeginPolygon, "gluTessBeginPolygon") &&
               library.Resolve(f.TessBeginContour, "gluTessBeginContour") &&
               library.Resolve(f.TessVertex, "gluTessVertex") &&
               library.Resolve(f.TessEndContour, "gluTessEndContour") &&
               library.Resolve(f.TessEndPolygon, "gluTessEndPolygon");
      });
}
