#include "draw/gl/ZGluTessellatorLibrary.h"

#include "platform/SharedLibrary_linux.h"

namespace {

struct LoadedGlu {
  ZGluTessellatorLibrary functions{};
  bool complete = false;
};

template <typename Function>
bool Resolve(const platform::SharedLibrary& library, Function& function, const char* name) {
  function = reinterpret_cast<Function>(library.Symbol(name));
  return function != nullptr;
}

// GLU stays loaded for the rest of the process, so the functions stay valid after the loader
// is gone: tessellators of any drawer, also those freed at exit, call them.
LoadedGlu LoadGlu() {
  LoadedGlu loaded;
  platform::SharedLibrary library;
  if (!library.OpenForProcess("libGLU.so.1").empty()) return loaded;
  ZGluTessellatorLibrary& f = loaded.functions;
  loaded.complete = Resolve(library, f.NewTess, "gluNewTess") &&
                    Resolve(library, f.DeleteTess, "gluDeleteTess") &&
                    Resolve(library, f.TessProperty, "gluTessProperty") &&
                    Resolve(library, f.TessNormal, "gluTessNormal") &&
                    Resolve(library, f.TessCallback, "gluTessCallback") &&
                    Resolve(library, f.TessBeginPolygon, "gluTessBeginPolygon") &&
                    Resolve(library, f.TessBeginContour, "gluTessBeginContour") &&
                    Resolve(library, f.TessVertex, "gluTessVertex") &&
                    Resolve(library, f.TessEndContour, "gluTessEndContour") &&
                    Resolve(library, f.TessEndPolygon, "gluTessEndPolygon");
  return loaded;
}

}  // namespace

const ZGluTessellatorLibrary* ZGluTessellatorLibrary::Get() {
  // Trivially destructible: still readable by destructors that run after it at exit.
  static const LoadedGlu loaded = LoadGlu();
  return loaded.complete ? &loaded.functions : nullptr;
}
