#pragma once
// GLU's tessellator functions, loaded with the first tessellation rather than with the library:
// a process that never fills a polygon through OpenGL (a host's plug-in scan, instances without
// an editor) maps neither GLU nor the OpenGL dispatch libraries GLU depends on.
//
// Threads: any; the first call loads, later calls return what it found.

// GLU's header brings GL's; libepoxy's comes first, as every source of the drawer needs it so.
#include <epoxy/gl.h>

#include <GL/glu.h>

struct ZGluTessellatorLibrary {
  decltype(&::gluNewTess) NewTess;
  decltype(&::gluDeleteTess) DeleteTess;
  decltype(&::gluTessProperty) TessProperty;
  decltype(&::gluTessNormal) TessNormal;
  decltype(&::gluTessCallback) TessCallback;
  decltype(&::gluTessBeginPolygon) TessBeginPolygon;
  decltype(&::gluTessBeginContour) TessBeginContour;
  decltype(&::gluTessVertex) TessVertex;
  decltype(&::gluTessEndContour) TessEndContour;
  decltype(&::gluTessEndPolygon) TessEndPolygon;

  // The process's GLU (libGLU.so.1), loaded once; null when it or one of the functions is
  // missing.
  static const ZGluTessellatorLibrary* Get();
};
