#include "draw/gl/ZGluTessellatorLibrary.h"

#include <memory>

#include "platform/SharedLibrary_linux.h"

namespace {

// The library stays loaded for the life of the process: tessellators of any drawer use it.
struct LoadedGlu {
  platform::SharedLibrary library;
  ZGluTessellatorLibrary functions{};
  bool complete = false;

  LoadedGlu() {
    if (!library.Open("libGLU.so.1").empty()) return;
    complete = Resolve(functions.NewTess, "gluNewTess") &&
               Resolve(functions.DeleteTess, "gluDeleteTess") &&
               Resolve(functions.TessProperty, "gluTessProperty") &&
               Resolve(functions.TessNormal, "gluTessNormal") &&
               Resolve(functions.TessCallback, "gluTessCallback") &&
               Resolve(functions.TessBeginPolygon, "gluTessBeginPolygon") &&
               Resolve(functions.TessBeginContour, "gluTessBeginContour") &&
               Resolve(functions.TessVertex, "gluTessVertex") &&
               Resolve(functions.TessEndContour, "gluTessEndContour") &&
               Resolve(functions.TessEndPolygon, "gluTessEndPolygon");
  }

  template <typename Function>
  bool Resolve(Function& function, const char* name) {
    function = reinterpret_cast<Function>(library.Symbol(name));
    return function != nullptr;
  }
};

}  // namespace

const ZGluTessellatorLibrary* ZGluTessellatorLibrary::Get() {
  static const LoadedGlu loaded;
  return loaded.complete ? &loaded.functions : nullptr;
}
