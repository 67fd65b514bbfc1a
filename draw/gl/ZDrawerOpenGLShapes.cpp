// Lines, rectangles, triangles, polygons and pixels of the OpenGL drawer: one untextured
// primitive each. Integer coordinates are pixel centres, so filled areas put their edges half a
// pixel outside the inclusive rectangle.

#include <algorithm>
#include <cmath>
#include <utility>

#include "draw/gl/ZDrawerOpenGL.h"
#include "draw/gl/ZGLApi.h"
#include "draw/gl/ZOpenGLGeometry.h"

namespace {

// The software drawer draws every line one pixel wide; OpenGL takes no width below 1.
float LineWidthOf(const ZPen& pen) { return static_cast<float>(std::max(pen.width, 1)); }

void Vertex(ZGLApi& gl, double x, double y) {
  gl.Vertex(static_cast<float>(x), static_cast<float>(y));
}

// The four corners of the pixels x1..x2, y1..y2, inside a GL_QUADS primitive.
void PixelQuad(ZGLApi& gl, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Vertex(gl, x1 - 0.5, y1 - 0.5);
  Vertex(gl, x2 + 0.5, y1 - 0.5);
  Vertex(gl, x2 + 0.5, y2 + 0.5);
  Vertex(gl, x1 - 0.5, y2 + 0.5);
}

ZDoublePoint Unit(double dx, double dy) {
  const double length = std::sqrt(dx * dx + dy * dy);
  return length == 0.0 ? ZDoublePoint{} : ZDoublePoint{dx / length, dy / length};
}

}  // namespace

void ZDrawerOpenGL::ChainVertex(double x, double y, const ZPen& pen) {
  ZGLApi& gl = ZGLApi::Get();
  if (lineSequenceCount_ == 0) {
    ApplyClipToScissor();
    CurrentColor(pen.color);
    // A chain begun in a mode that draws nothing stays invisible to its end.
    if (!ApplyBlendMode(pen.mode)) gl.BlendFunc(GL_ZERO, GL_ONE);
    gl.LineWidth(LineWidthOf(pen));
    gl.Begin(GL_LINE_STRIP);
  } else {
    CurrentColor(pen.color);
  }
  Vertex(gl, x, y);
  ++lineSequenceCount_;
}

void ZDrawerOpenGL::LineTo(ZPoint point, const ZPen& pen) {
  Contain("ZDrawerOpenGL::LineTo", [&] { ChainVertex(point.x, point.y, pen); });
}

void ZDrawerOpenGL::LineToF(ZDoublePoint point, const ZPen& pen) {
  Contain("ZDrawerOpenGL::LineToF", [&] { ChainVertex(point.x, point.y, pen); });
}

void ZDrawerOpenGL::EndLineChain() {
  Contain("ZDrawerOpenGL::EndLineChain", [&] {
    if (lineSequenceCount_ > 0) ZGLApi::Get().End();
    lineSequenceCount_ = 0;
  });
}

void ZDrawerOpenGL::DrawSegment(double x1, double y1, double x2, double y2, const ZPen& pen) {
  if (!SetUp(pen.color, pen.mode)) return;
  ZGLApi& gl = ZGLApi::Get();
  gl.LineWidth(LineWidthOf(pen));
  gl.Begin(GL_LINES);
  Vertex(gl, x1, y1);
  Vertex(gl, x2, y2);
  gl.End();
}

void ZDrawerOpenGL::Line(ZPoint from, ZPoint to, const ZPen& pen) {
  Contain("ZDrawerOpenGL::Line", [&] { DrawSegment(from.x, from.y, to.x, to.y, pen); });
}

void ZDrawerOpenGL::Line(ZDoublePoint from, ZDoublePoint to, const ZPen& pen) {
  Contain("ZDrawerOpenGL::Line", [&] { DrawSegment(from.x, from.y, to.x, to.y, pen); });
}

void ZDrawerOpenGL::PolyLine(std::span<const ZPoint> points, const ZPen& pen, ZPoint origin) {
  Contain("ZDrawerOpenGL::PolyLine", [&] {
    if (points.size() < 2 || !SetUp(pen.color, pen.mode)) return;
    ZGLApi& gl = ZGLApi::Get();
    gl.LineWidth(LineWidthOf(pen));
    gl.Begin(GL_LINE_STRIP);
    for (const ZPoint& p : points)
      Vertex(gl, static_cast<double>(p.x) + origin.x, static_cast<double>(p.y) + origin.y);
    gl.End();
  });
}

void ZDrawerOpenGL::Rectangle(ZRect& rect, uint32_t color, ZBlendMode mode) {
  rect = zgl::Ordered(rect);
  Contain("ZDrawerOpenGL::Rectangle", [&] {
    if (!SetUp(color, mode, rect)) return;
    // Filled one-pixel bands, each pixel once, as the software outline: a smoothed line loop
    // through the pixel centres would leave the corners partly covered.
    const ZRect& r = rect;
    ZGLApi& gl = ZGLApi::Get();
    gl.Begin(GL_QUADS);
    PixelQuad(gl, r.x1, r.y1, r.x2, r.y1);
    if (r.y2 != r.y1) PixelQuad(gl, r.x1, r.y2, r.x2, r.y2);
    if (int64_t{r.y2} - r.y1 >= 2) {
      PixelQuad(gl, r.x1, r.y1 + 1, r.x1, r.y2 - 1);
      if (r.x2 != r.x1) PixelQuad(gl, r.x2, r.y1 + 1, r.x2, r.y2 - 1);
    }
    gl.End();
  });
}

void ZDrawerOpenGL::FillRectangle(ZRect& rect, uint32_t color, ZBlendMode mode) {
  rect = zgl::Ordered(rect);
  Contain("ZDrawerOpenGL::FillRectangle", [&] {
    if (!MeetsClip(rect) || !SetUp(color, mode, rect)) return;
    ZGLApi& gl = ZGLApi::Get();
    gl.Begin(GL_QUADS);
    PixelQuad(gl, rect.x1, rect.y1, rect.x2, rect.y2);
    gl.End();
  });
}

void ZDrawerOpenGL::FillRectangleGradient(ZRect& rect, uint32_t from, uint32_t to,
                                          int32_t direction, ZBlendMode mode) {
  rect = zgl::Ordered(rect);
  Contain("ZDrawerOpenGL::FillRectangleGradient", [&] {
    ApplyClipToScissor();
    if (!ApplyBlendMode(mode, ZGLPaint::Color, rect)) return;
    // As the software gradient: the first colour on the first line's centre, the second on the
    // last line's, each held out to its outer edge; a single line takes the first colour.
    const bool across = direction == 1;
    const int32_t first = across ? rect.x1 : rect.y1;
    const int32_t last = across ? rect.x2 : rect.y2;
    const uint32_t end = first == last ? from : to;
    const double lo = (across ? rect.y1 : rect.x1) - 0.5;
    const double hi = (across ? rect.y2 : rect.x2) + 0.5;
    const std::pair<double, uint32_t> stops[] = {
        {first - 0.5, from}, {first, from}, {last, end}, {last + 0.5, end}};
    ZGLApi& gl = ZGLApi::Get();
    gl.Begin(GL_QUAD_STRIP);
    for (const auto& [at, color] : stops) {
      CurrentColor(color);
      if (across) {
        Vertex(gl, at, lo);
        Vertex(gl, at, hi);
      } else {
        Vertex(gl, lo, at);
        Vertex(gl, hi, at);
      }
    }
    gl.End();
  });
}

void ZDrawerOpenGL::FillTriangle(ZPoint a, ZPoint b, ZPoint c, uint32_t color, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::FillTriangle", [&] {
    if (!SetUp(color, mode)) return;
    // Each corner moves out along its bisector, so pixels on a diagonal edge are covered.
    const ZDoublePoint ab = Unit(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
    const ZDoublePoint bc = Unit(static_cast<double>(c.x) - b.x, static_cast<double>(c.y) - b.y);
    const ZDoublePoint ca = Unit(static_cast<double>(a.x) - c.x, static_cast<double>(a.y) - c.y);
    ZGLApi& gl = ZGLApi::Get();
    gl.Begin(GL_TRIANGLES);
    Vertex(gl, a.x + 0.5 * (ca.x - ab.x), a.y + 0.5 * (ca.y - ab.y));
    Vertex(gl, b.x + 0.5 * (ab.x - bc.x), b.y + 0.5 * (ab.y - bc.y));
    Vertex(gl, c.x + 0.5 * (bc.x - ca.x), c.y + 0.5 * (bc.y - ca.y));
    gl.End();
  });
}

void ZDrawerOpenGL::FillOutline(int32_t n, uint32_t color, ZBlendMode mode) {
  if (!SetUp(color, mode)) return;
  if (!tessellator_.Tessellate({normals_.Data(), static_cast<size_t>(n)}, vertices_)) return;
  ZGLApi& gl = ZGLApi::Get();
  gl.VertexPointer(vertices_.Data(), 0);
  gl.DrawArrays(GL_TRIANGLES, 0, vertices_.Count() / 2);
}

template <class Point>
void ZDrawerOpenGL::FillPoints(std::span<const Point> points, uint32_t color, ZBlendMode mode,
                               ZPoint origin) {
  Contain("ZDrawerOpenGL::FillPolygon", [&] {
    if (points.size() < 3) return;
    const auto n = static_cast<int32_t>(points.size());
    normals_.Grow(n);
    for (int32_t i = 0; i < n; ++i)
      normals_[i] = {static_cast<double>(points[i].x) + origin.x,
                     static_cast<double>(points[i].y) + origin.y};
    FillOutline(n, color, mode);
  });
}

void ZDrawerOpenGL::FillPolygon(std::span<const ZPoint> points, uint32_t color,
                                ZBlendMode mode, ZPoint origin) {
  FillPoints(points, color, mode, origin);
}

void ZDrawerOpenGL::FillPolygon(std::span<const ZDoublePoint> points, uint32_t color,
                                ZBlendMode mode, ZPoint origin) {
  FillPoints(points, color, mode, origin);
}

void ZDrawerOpenGL::SetPixel(ZPoint point, uint32_t color) {
  Contain("ZDrawerOpenGL::SetPixel", [&] {
    // A raw store of exactly the one pixel, as in software: no blending, no smoothing.
    ApplyClipToScissor();
    blend_.LeaveProgram();
    ZGLApi& gl = ZGLApi::Get();
    gl.Disable(GL_BLEND);
    gl.Disable(GL_POINT_SMOOTH);
    CurrentColor(color);
    gl.Begin(GL_POINTS);
    Vertex(gl, point.x, point.y);
    gl.End();
    gl.Enable(GL_POINT_SMOOTH);
    gl.Enable(GL_BLEND);
  });
}
