#include "draw/gl/ZPolygonTessellator.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "draw/gl/ZGluTessellatorLibrary.h"

namespace {

// GLU hands each vertex's user pointer back; it carries the vertex's index.
void* AsData(size_t index) { return reinterpret_cast<void*>(static_cast<uintptr_t>(index)); }
size_t IndexOf(void* data) { return static_cast<size_t>(reinterpret_cast<uintptr_t>(data)); }

using Callback = void(GLAPIENTRY*)();

}  // namespace

ZPolygonTessellator::~ZPolygonTessellator() {
  if (tess_ != nullptr) ZGluTessellatorLibrary::Get()->gluDeleteTess(tess_);
}

void ZPolygonTessellator::Vertex(void* vertex, void* self) {
  auto& t = *static_cast<ZPolygonTessellator*>(self);
  if (t.failed_) return;
  const size_t i = IndexOf(vertex);
  const ZDoublePoint p =
      i < t.outline_.size() ? t.outline_[i] : t.crossings_[i - t.outline_.size()];
  // No exception may cross the C library's frames.
  try {
    t.triangles_->AppendRepeated(1, static_cast<float>(p.x));
    t.triangles_->AppendRepeated(1, static_cast<float>(p.y));
  } catch (...) {
    t.failed_ = true;
  }
}

void ZPolygonTessellator::Combine(const double coords[3], void*[4], const float[4], void** out,
                                  void* self) {
  auto& t = *static_cast<ZPolygonTessellator*>(self);
  try {
    t.crossings_.push_back(ZDoublePoint{coords[0], coords[1]});
    *out = AsData(t.outline_.size() + t.crossings_.size() - 1);
  } catch (...) {
    t.failed_ = true;
    *out = AsData(0);
  }
}

void ZPolygonTessellator::Error(unsigned int, void* self) {
  static_cast<ZPolygonTessellator*>(self)->failed_ = true;
}

// With an edge-flag callback GLU hands out separate triangles only, never fans or strips.
void ZPolygonTessellator::EdgeFlag(unsigned char, void*) {}

bool ZPolygonTessellator::Tessellate(std::span<const ZDoublePoint> outline,
                                     ZAlignedArray<float>& triangles) {
  triangles.Grow(0);
  for (const ZDoublePoint& p : outline)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  const ZGluTessellatorLibrary* glu = ZGluTessellatorLibrary::Get();
  if (glu == nullptr) return false;
  if (tess_ == nullptr) {
    tess_ = glu->gluNewTess();
    if (tess_ == nullptr) throw std::bad_alloc();
    glu->gluTessProperty(tess_, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    glu->gluTessNormal(tess_, 0.0, 0.0, 1.0);
    glu->gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&Vertex));
    glu->gluTessCallback(tess_, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&Combine));
    glu->gluTessCallback(tess_, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&Error));
    glu->gluTessCallback(tess_, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&EdgeFlag));
  }
  outline_ = outline;
  crossings_.clear();
  triangles_ = &triangles;
  failed_ = false;
  glu->gluTessBeginPolygon(tess_, this);
  glu->gluTessBeginContour(tess_);
  for (size_t i = 0; i < outline.size(); ++i) {
    double coords[3] = {outline[i].x, outline[i].y, 0.0};
    glu->gluTessVertex(tess_, coords, AsData(i));
  }
  glu->gluTessEndContour(tess_);
  glu->gluTessEndPolygon(tess_);
  triangles_ = nullptr;
  if (failed_) triangles.Grow(0);
  return !failed_;
}
