#pragma once
// ZPolygonTessellator: cuts a closed outline, concave or crossing itself, into triangles that
// cover what the non-zero winding rule fills, through GLU's tessellator. Its work lists keep
// their storage from call to call.
//
// Threads: [main thread] one tessellator per drawer, on the GUI thread.

#include <cstdint>
#include <deque>
#include <span>

#include "core/ZArray.h"
#include "draw/ZGeometry.h"

struct GLUtesselator;

class ZPolygonTessellator {
 public:
  ZPolygonTessellator() = default;
  ZPolygonTessellator(const ZPolygonTessellator&) = delete;
  ZPolygonTessellator& operator=(const ZPolygonTessellator&) = delete;
  ~ZPolygonTessellator();

  // The triangles of outline (last point back to the first) as float (x, y) pairs, three
  // vertices per triangle, into triangles; false, with nothing in it, when the tessellator
  // failed (it had no memory, or a coordinate was not finite) or GLU could not be loaded.
  bool Tessellate(std::span<const ZDoublePoint> outline, ZAlignedArray<float>& triangles);

 private:
  static void Vertex(void* vertex, void* self);
  static void Combine(const double coords[3], void* data[4], const float weight[4],
                      void** out, void* self);
  static void Error(unsigned int error, void* self);
  static void EdgeFlag(unsigned char flag, void* self);

  GLUtesselator* tess_ = nullptr;
  std::span<const ZDoublePoint> outline_;
  // Vertices made where edges cross, addressed after the outline's own.
  std::deque<ZDoublePoint> crossings_;
  ZAlignedArray<float>* triangles_ = nullptr;
  bool failed_ = false;
};
