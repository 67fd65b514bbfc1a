// Curves of double points on the OpenGL drawer: poly-lines of any width built from triangle
// strips (a solid core and a one-pixel ramp on each side, fading to alpha 0, so the edges are
// smooth without polygon smoothing), and the horizontal graphs. A constant number of calls per
// curve, from scratch arrays that keep their storage between calls.

#include <algorithm>
#include <cmath>

#include "draw/ZGraphColors.h"
#include "draw/gl/ZDrawerOpenGL.h"
#include "draw/gl/ZGLApi.h"
#include "draw/gl/ZOpenGLGeometry.h"

namespace {

constexpr double kTiny = 1e-10;

void Normalise(ZDoublePoint& v) {
  const double length = std::sqrt(std::max(v.x * v.x + v.y * v.y, kTiny));
  v.x /= length;
  v.y /= length;
}

void DrawStrip(ZGLApi& gl, const float* vertices, int32_t count) {
  gl.VertexPointer(vertices, 0);
  gl.DrawArrays(GL_TRIANGLE_STRIP, 0, count);
}

}  // namespace

std::span<const ZDoublePoint> ZDrawerOpenGL::ComputeNormals(std::span<const ZDoublePoint> points,
                                                            double length) {
  const auto n = static_cast<int32_t>(points.size());
  normals_.Grow(n);
  ZDoublePoint* normal = normals_.Data();
  if (n < 2) {
    std::fill_n(normal, n, ZDoublePoint{});
    return {normal, static_cast<size_t>(n)};
  }
  // Each segment's direction turned a quarter: a rightward segment points down the screen.
  for (int32_t i = 1; i < n; ++i) {
    ZDoublePoint v{points[i].x - points[i - 1].x, points[i].y - points[i - 1].y};
    Normalise(v);
    normal[i] = {-v.y, v.x};
  }
  normal[0] = normal[1];
  // Inner points bisect their two segments; where the curve turns back the sum nearly cancels
  // and the incoming segment's normal stays. Ascending, normal[i + 1] is still the segment's.
  for (int32_t i = 1; i + 1 < n; ++i) {
    const ZDoublePoint sum{normal[i].x + normal[i + 1].x, normal[i].y + normal[i + 1].y};
    if (std::fabs(sum.x) + std::fabs(sum.y) > 0.5) normal[i] = sum;
    Normalise(normal[i]);
  }
  if (std::fabs(length - 1.0) >= kTiny) {
    for (int32_t i = 0; i < n; ++i) {
      normal[i].x *= length;
      normal[i].y *= length;
    }
  }
  return {normal, static_cast<size_t>(n)};
}

void ZDrawerOpenGL::PolyLineF(std::span<const ZDoublePoint> points, const ZPen& pen,
                              ZPoint origin) {
  Contain("ZDrawerOpenGL::PolyLineF", [&] {
    if (points.size() < 2) return;
    ApplyClipToScissor();
    const auto n = static_cast<int32_t>(points.size());
    const double ox = origin.x;
    const double oy = origin.y;
    ZGLApi& gl = ZGLApi::Get();
    if (pen.width <= 1) {
      CurrentColor(pen.color);
      if (!ApplyBlendMode(pen.mode)) return;
      gl.LineWidth(1.0F);
      float* v = VertexPairs(vertices_, n);
      for (int32_t k = 0; k < n; ++k) zgl::PutPair(v + 2 * k, points[k].x + ox, points[k].y + oy);
      gl.VertexPointer(v, 0);
      gl.DrawArrays(GL_LINE_STRIP, 0, n);
      return;
    }
    if (!ApplyBlendMode(pen.mode)) return;
    // Solid to w / 2 - 0.5 from the curve, clear at w / 2 + 0.5.
    const double w = pen.width;
    const double d = w / 2 - 0.5;
    const double e = (w / 2 + 0.5) / d;
    float* v = VertexPairs(vertices_, 2 * n);
    colors_.Grow(2 * n);
    const uint32_t opaque = zgl::Rgba(pen.color);
    for (int32_t k = 0; k < n; ++k) {
      colors_[2 * k] = zgl::Clear(opaque);
      colors_[2 * k + 1] = opaque;
    }
    const std::span<const ZDoublePoint> normal = ComputeNormals(points, d);
    const auto fill = [&](double outer, double inner, double side) {
      for (int32_t k = 0; k < n; ++k) {
        const double x = points[k].x + ox;
        const double y = points[k].y + oy;
        zgl::PutPair(v + 4 * k, x + side * outer * normal[k].x, y + side * outer * normal[k].y);
        zgl::PutPair(v + 4 * k + 2, x + side * inner * normal[k].x, y + side * inner * normal[k].y);
      }
    };
    gl.ClientState(GL_COLOR_ARRAY, true);
    gl.ColorPointer(colors_.Data());
    fill(e, 1.0, 1.0);
    DrawStrip(gl, v, 2 * n);
    fill(e, 1.0, -1.0);
    DrawStrip(gl, v, 2 * n);
    gl.ClientState(GL_COLOR_ARRAY, false);
    fill(1.0, -1.0, 1.0);
    CurrentColor(pen.color);
    DrawStrip(gl, v, 2 * n);
  });
}

void ZDrawerOpenGL::PaintHorizontalPolyLine(std::span<const ZDoublePoint> points,
                                            const ZPen& pen, ZPoint origin) {
  Contain("ZDrawerOpenGL::PaintHorizontalPolyLine", [&] {
    if (points.size() < 2) return;
    if (pen.width <= 1) {
      PolyLineF(points, pen, origin);
      return;
    }
    ApplyClipToScissor();
    CurrentColor(pen.color);
    if (!ApplyBlendMode(pen.mode)) return;
    const auto n = static_cast<int32_t>(points.size());
    float* band = VertexPairs(vertices_, 2 * n);
    float* ramp = VertexPairs(vertices2_, 2 * n);
    colors_.Grow(2 * n);
    // A vertical band per point, top_k at band[4k], bottom_k at band[4k + 2].
    const float h = static_cast<float>(pen.width) / 2.0F - 0.5F;
    for (int32_t k = 0; k < n; ++k) {
      const double x = points[k].x + origin.x;
      const double y = points[k].y + origin.y;
      zgl::PutPair(band + 4 * k, x, y - h);
      zgl::PutPair(band + 4 * k + 2, x, y + h);
    }
    if (zgl::WidensBands(points)) zgl::WidenBands(band, n, pen.width);
    const std::span<const ZDoublePoint> normal = ComputeNormals(points, 1.0);
    const uint32_t opaque = zgl::Rgba(pen.color);
    for (int32_t k = 0; k < n; ++k) {
      colors_[2 * k] = opaque;
      colors_[2 * k + 1] = zgl::Clear(opaque);
    }
    ZGLApi& gl = ZGLApi::Get();
    gl.ClientState(GL_COLOR_ARRAY, true);
    gl.ColorPointer(colors_.Data());
    for (const int32_t edge : {0, 2}) {
      const double side = edge == 0 ? -1.0 : 1.0;
      for (int32_t k = 0; k < n; ++k) {
        const float* at = band + 4 * k + edge;
        zgl::PutPair(ramp + 4 * k, at[0], at[1]);
        zgl::PutPair(ramp + 4 * k + 2, at[0] + side * normal[k].x, at[1] + side * normal[k].y);
      }
      DrawStrip(gl, ramp, 2 * n);
    }
    gl.ClientState(GL_COLOR_ARRAY, false);
    CurrentColor(pen.color);
    DrawStrip(gl, band, 2 * n);
  });
}

void ZDrawerOpenGL::PaintHorizontalGraph(ZGraphPoints& points, int32_t baseY,
                                         ZGraphColors& colors, ZBlendMode mode,
                                         ZPoint origin) {
  Contain("ZDrawerOpenGL::PaintHorizontalGraph", [&] {
    const int32_t n = points.Count();
    if (n < 2) return;
    ApplyClipToScissor();
    // The software drawer's one fill colour: the colour of the base line, and the whole fill
    // of a uniform source.
    uint32_t fill = 0;
    colors.GetSecondColor(fill, 0.0F);
    CurrentColor(fill);
    if (!ApplyBlendMode(mode)) return;
    float* v = VertexPairs(vertices_, 2 * n);
    colors_.Grow(2 * n);
    const bool uniform = colors.IsSingleColor();
    const float step = 1.0F / static_cast<float>(n);
    const double base = static_cast<double>(baseY) + origin.y;
    for (int32_t i = 0; i < n; ++i) {
      const double x = points[i].x + origin.x;
      zgl::PutPair(v + 4 * i, x, points[i].y + origin.y);
      zgl::PutPair(v + 4 * i + 2, x, base);
      uint32_t at = 0;
      colors.GetFirstColor(at, static_cast<float>(i) * step);
      colors_[2 * i] = zgl::Rgba(at);
      colors_[2 * i + 1] = uniform ? zgl::Rgba(at) : zgl::Rgba(fill);
    }
    ZGLApi& gl = ZGLApi::Get();
    gl.ClientState(GL_COLOR_ARRAY, true);
    gl.ColorPointer(colors_.Data());
    DrawStrip(gl, v, 2 * n);
    gl.ClientState(GL_COLOR_ARRAY, false);
  });
}

void ZDrawerOpenGL::PaintHorizontalIntervalGraph(ZGraphPoints& upper,
                                                 std::span<const ZDoublePoint> lower,
                                                 uint32_t color, ZBlendMode mode,
                                                 ZPoint origin) {
  Contain("ZDrawerOpenGL::PaintHorizontalIntervalGraph", [&] {
    const int32_t n = upper.Count();
    const auto m = static_cast<int32_t>(lower.size());
    if (n < 2) return;
    const double ox = origin.x;
    const double oy = origin.y;
    if (m != n) {
      // Each list read to its own end: the area the software drawer fills, the upper curve
      // and the lower one back, by the non-zero rule.
      normals_.Grow(n + m);
      for (int32_t i = 0; i < n; ++i) normals_[i] = {upper[i].x + ox, upper[i].y + oy};
      for (int32_t i = 0; i < m; ++i)
        normals_[n + i] = {lower[m - 1 - i].x + ox, lower[m - 1 - i].y + oy};
      if (n + m >= 3) FillOutline(n + m, color, mode);
      return;
    }
    if (!SetUp(color, mode)) return;
    float* v = VertexPairs(vertices_, 2 * n);
    for (int32_t i = 0; i < n; ++i) {
      zgl::PutPair(v + 4 * i, upper[i].x + ox, upper[i].y + oy);
      zgl::PutPair(v + 4 * i + 2, lower[i].x + ox, lower[i].y + oy);
    }
    DrawStrip(ZGLApi::Get(), v, 2 * n);
  });
}
