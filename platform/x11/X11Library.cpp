#include "platform/x11/X11Library.h"

#include <utility>

#include "platform/SharedLibrary_linux.h"

namespace platform::x11 {

namespace {

bool Load() {
  // The libraries stay loaded when these objects go, so the pointers stay valid.
  SharedLibrary xlib, xext, xcursor, xrandr, xi;
  const std::pair<SharedLibrary*, const char*> files[] = {{&xlib, "libX11.so.6"},
                                                          {&xext, "libXext.so.6"},
                                                          {&xcursor, "libXcursor.so.1"},
                                                          {&xrandr, "libXrandr.so.2"},
                                                          {&xi, "libXi.so.6"}};
  for (const auto& [library, file] : files)
    if (!library->OpenForProcess(file).empty()) return false;
  bool complete = true;
  const SharedLibrary* from = nullptr;
#define LOWDRIFT_X11_RESOLVE(name) complete = from->Resolve(name, #name) && complete;
  from = &xlib;
  LOWDRIFT_X11_XLIB_FUNCTIONS(LOWDRIFT_X11_RESOLVE)
  from = &xext;
  LOWDRIFT_X11_XEXT_FUNCTIONS(LOWDRIFT_X11_RESOLVE)
  from = &xcursor;
  LOWDRIFT_X11_XCURSOR_FUNCTIONS(LOWDRIFT_X11_RESOLVE)
  from = &xrandr;
  LOWDRIFT_X11_XRANDR_FUNCTIONS(LOWDRIFT_X11_RESOLVE)
  from = &xi;
  LOWDRIFT_X11_XI_FUNCTIONS(LOWDRIFT_X11_RESOLVE)
#undef LOWDRIFT_X11_RESOLVE
  return complete;
}

}  // namespace

bool LoadX11Libraries() {
  static const bool loaded = Load();
  return loaded;
}

}  // namespace platform::x11
