#pragma once
// GLU's tessellator functions, loaded with the first tessellation rather than with the library:
// a process that never fills a polygon through OpenGL (a host's plug-in scan, instances without
// an editor) maps neither GLU nor the OpenGL dispatch libraries GLU depends on.
//
// Threads: any; the first call loads, later calls return what it found.

// GLU's header brings GL's; libepoxy's comes first, as every source of the drawer needs it so.
#include <epoxy/gl.h>

#include <GL/glu.h>

#include "platform/SharedLibrary_linux.h"

#define LOWDRIFT_GLU_FUNCTIONS(F)                                                             \
  F(gluDeleteTess) F(gluNewTess) F(gluTessBeginContour) F(gluTessBeginPolygon)                \
  F(gluTessCallback) F(gluTessEndContour) F(gluTessEndPolygon) F(gluTessNormal)               \
  F(gluTessProperty) F(gluTessVertex)

// Named as GLU's functions.
struct ZGluTessellatorLibrary {
  LOWDRIFT_GLU_FUNCTIONS(LOWDRIFT_FUNCTION_MEMBER)

  // The process's GLU (libGLU.so.1), loaded once; null when it or one of the functions is
  // missing.
  static const ZGluTessellatorLibrary* Get();
};
