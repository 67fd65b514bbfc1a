// Rounded rectangles and circles of the OpenGL drawer. Outlines are line loops through polygons
// whose side count grows with the radius; filled shapes up to radius 64 are coverage masks
// rendered once per radius (one mask serves every colour and mode) and drawn as textured quads,
// larger ones polygons.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "draw/gl/ZDrawerOpenGL.h"
#include "draw/gl/ZGLApi.h"
#include "draw/gl/ZOpenGLGeometry.h"

namespace {

constexpr int32_t kLargestMaskRadius = 64;

ZRect Around(ZPoint centre, int32_t r) {
  return {centre.x - r, centre.y - r, centre.x + r, centre.y + r};
}

// In Copy mode a mask's quad would replace its whole square, where the software shape writes
// only the pixels it covers: while it lives, fragments without coverage are dropped.
class CoveredPixelsOnly {
 public:
  explicit CoveredPixelsOnly(ZBlendMode mode) : on_(mode == ZBlendModes::Copy) {
    if (!on_) return;
    ZGLApi& gl = ZGLApi::Get();
    gl.AlphaFunc(GL_GREATER, 0.0F);
    gl.Enable(GL_ALPHA_TEST);
  }
  ~CoveredPixelsOnly() {
    if (on_) ZGLApi::Get().Disable(GL_ALPHA_TEST);
  }
  CoveredPixelsOnly(const CoveredPixelsOnly&) = delete;
  CoveredPixelsOnly& operator=(const CoveredPixelsOnly&) = delete;

 private:
  bool on_;
};

}  // namespace

void ZDrawerOpenGL::BuildQuarterArc(double rho, int32_t n, bool inward) {
  arcTableA_.Grow(n);
  arcTableB_.Grow(n);
  for (int32_t i = 0; i < n; ++i) {
    const double theta = (i + 1) * (std::numbers::pi / 2) / (n + 1);
    const double s = rho * std::sin(theta);
    const double c = rho * std::cos(theta);
    arcTableA_[i] = inward ? rho - c : s;
    arcTableB_[i] = inward ? rho - s : c;
  }
}

void ZDrawerOpenGL::CirclePoints(double cx, double cy, double rho, float* out,
                                 int32_t stride) const {
  const int32_t n = arcTableA_.Count();
  const double* a = arcTableA_.Data();
  const double* b = arcTableB_.Data();
  // Each quarter: its axis point, then the table's inner points, clockwise from the top.
  const auto put = [&](double x, double y) {
    zgl::PutPair(out, x, y);
    out += stride;
  };
  put(cx, cy - rho);
  for (int32_t i = 0; i < n; ++i) put(cx + a[i], cy - b[i]);
  put(cx + rho, cy);
  for (int32_t i = 0; i < n; ++i) put(cx + b[i], cy + a[i]);
  put(cx, cy + rho);
  for (int32_t i = 0; i < n; ++i) put(cx - a[i], cy + b[i]);
  put(cx - rho, cy);
  for (int32_t i = 0; i < n; ++i) put(cx - b[i], cy - a[i]);
}

void ZDrawerOpenGL::RoundRectangle(ZRect rect, int32_t radius, uint32_t color,
                                   ZBlendMode mode) {
  Contain("ZDrawerOpenGL::RoundRectangle", [&] {
    // Ordered and clamped as the fill, so the outline never crosses itself.
    rect = zgl::Ordered(rect);
    const int32_t r = zgl::CornerRadius(rect, radius);
    if (r < 1) {
      Rectangle(rect, color, mode);
      return;
    }
    if (!MeetsClip(rect) || !SetUp(color, mode, rect)) return;
    ZGLApi& gl = ZGLApi::Get();
    gl.LineWidth(1.0F);
    BuildQuarterArc(r, r, true);
    const double* a = arcTableA_.Data();
    const double* b = arcTableB_.Data();
    const double x1 = rect.x1, y1 = rect.y1, x2 = rect.x2, y2 = rect.y2;
    const int32_t count = 4 * r + 8;
    float* out = VertexPairs(vertices_, count);
    const auto put = [&](double x, double y) {
      zgl::PutPair(out, x, y);
      out += 2;
    };
    put(x1 + r, y1);
    put(x2 - r, y1);
    for (int32_t i = 0; i < r; ++i) put(x2 - b[i], y1 + a[i]);
    put(x2, y1 + r);
    put(x2, y2 - r);
    for (int32_t i = 0; i < r; ++i) put(x2 - a[i], y2 - b[i]);
    put(x2 - r, y2);
    put(x1 + r, y2);
    for (int32_t i = 0; i < r; ++i) put(x1 + b[i], y2 - a[i]);
    put(x1, y2 - r);
    put(x1, y1 + r);
    for (int32_t i = 0; i < r; ++i) put(x1 + a[i], y1 + b[i]);
    gl.VertexPointer(vertices_.Data(), 0);
    gl.DrawArrays(GL_LINE_LOOP, 0, count);
  });
}

void ZDrawerOpenGL::FillRoundRectangle(const ZRect& rect, int32_t radius, uint32_t color,
                                       ZBlendMode mode) {
  Contain("ZDrawerOpenGL::FillRoundRectangle", [&] {
    ZRect o = zgl::Ordered(rect);
    const int32_t r = zgl::CornerRadius(o, radius);
    if (r < 1) {
      FillRectangle(o, color, mode);
      return;
    }
    if (!MeetsClip(o)) return;
    if (r <= kLargestMaskRadius) {
      ZAlphaMask& mask = cornerMasks_[static_cast<size_t>(r - 1)];
      if (mask.Width() == 0 || mask.Height() == 0) {
        mask.SetSize({2 * r, 2 * r});
        mask.Fill(0);
        mask.FillRoundRectangle(ZRect{0, 0, 2 * r - 1, 2 * r - 1}, r, 255);
      }
      {
        const CoveredPixelsOnly covered(mode);
        AlphaMask(ZRect{o.x1, o.y1, o.x1 + r - 1, o.y1 + r - 1}, mask, ZPoint{0, 0}, color, mode);
        AlphaMask(ZRect{o.x1, o.y2 - r + 1, o.x1 + r - 1, o.y2}, mask, ZPoint{0, r}, color, mode);
        AlphaMask(ZRect{o.x2 - r + 1, o.y1, o.x2, o.y1 + r - 1}, mask, ZPoint{r, 0}, color, mode);
        AlphaMask(ZRect{o.x2 - r + 1, o.y2 - r + 1, o.x2, o.y2}, mask, ZPoint{r, r}, color,
                  mode);
      }
      ZRect top{o.x1 + r, o.y1, o.x2 - r, o.y1 + r - 1};
      ZRect bottom{o.x1 + r, o.y2 - r + 1, o.x2 - r, o.y2};
      ZRect middle{o.x1, o.y1 + r, o.x2, o.y2 - r};
      FillRectangle(top, color, mode);
      FillRectangle(bottom, color, mode);
      FillRectangle(middle, color, mode);
      return;
    }
    // Larger corners: one strip of vertical pairs from left to right, not anti-aliased.
    if (!SetUp(color, mode, o)) return;
    BuildQuarterArc(r, r, true);
    const double* a = arcTableA_.Data();
    const double* b = arcTableB_.Data();
    const double l = o.x1 - 0.5, rt = o.x2 + 0.5, t = o.y1 - 0.5, bm = o.y2 + 0.5;
    const int32_t count = 4 * r + 4;
    float* out = VertexPairs(vertices_, count);
    const auto pair = [&](double x, double yTop, double yBottom) {
      zgl::PutPair(out, x, yTop);
      zgl::PutPair(out + 2, x, yBottom);
      out += 4;
    };
    pair(l, t + r, bm - r);
    for (int32_t i = 0; i < r; ++i) pair(l + a[i], t + b[i], bm - b[i]);
    for (int32_t i = 0; i < r; ++i) pair(rt - b[i], t + a[i], bm - a[i]);
    pair(rt, t + r, bm - r);
    ZGLApi& gl = ZGLApi::Get();
    gl.VertexPointer(vertices_.Data(), 0);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, count);
  });
}

void ZDrawerOpenGL::Circle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::Circle", [&] {
    if (radius < 0) return;
    // Radius 0 is the centre pixel blended in the mode, as the software outline draws it.
    if (radius == 0) {
      ZRect pixel = Around(centre, 0);
      FillRectangle(pixel, color, mode);
      return;
    }
    if (!MeetsClip(Around(centre, radius)) || !SetUp(color, mode, Around(centre, radius)))
      return;
    ZGLApi& gl = ZGLApi::Get();
    gl.LineWidth(1.0F);
    BuildQuarterArc(radius, radius, false);
    const int32_t count = 4 * radius + 4;
    CirclePoints(centre.x, centre.y, radius, VertexPairs(vertices_, count), 2);
    gl.VertexPointer(vertices_.Data(), 0);
    gl.DrawArrays(GL_LINE_LOOP, 0, count);
  });
}

void ZDrawerOpenGL::FillCircle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) {
  Contain("ZDrawerOpenGL::FillCircle", [&] {
    // As the software disc, a radius below 1 fills nothing.
    const int32_t r = radius;
    if (r < 1 || !MeetsClip(Around(centre, r))) return;
    if (r <= kLargestMaskRadius) {
      ZAlphaMask& mask = discMasks_[static_cast<size_t>(r - 1)];
      if (mask.Width() == 0 || mask.Height() == 0) {
        mask.SetSize({2 * r + 1, 2 * r + 1});
        mask.Fill(0);
        mask.FillCircle(ZPoint{r, r}, r, 255);
      }
      const CoveredPixelsOnly covered(mode);
      AlphaMask(Around(centre, r), mask, ZPoint{0, 0}, color, mode);
      return;
    }
    // The inner polygon at r - 0.5 solid, a ramp out to r + 0.5 clear.
    if (!SetUp(color, mode, Around(centre, r))) return;
    const int32_t points = 4 * r + 4;
    const int32_t count = 2 * points + 2;
    float* v = VertexPairs(vertices_, count);
    BuildQuarterArc(r - 0.5, r, false);
    CirclePoints(centre.x, centre.y, r - 0.5, v, 4);
    const double grow = (r + 0.5) / (r - 0.5);
    for (int32_t i = 0; i < r; ++i) {
      arcTableA_[i] *= grow;
      arcTableB_[i] *= grow;
    }
    CirclePoints(centre.x, centre.y, r + 0.5, v + 2, 4);
    std::copy_n(v, 4, v + 4 * points);
    colors_.Grow(count);
    const uint32_t opaque = zgl::Rgba(color);
    for (int32_t k = 0; k < count; ++k) colors_[k] = k % 2 == 0 ? opaque : zgl::Clear(opaque);
    ZGLApi& gl = ZGLApi::Get();
    gl.VertexPointer(v, static_cast<GLsizei>(4 * sizeof(float)));
    gl.DrawArrays(GL_POLYGON, 0, points);
    gl.VertexPointer(v, 0);
    gl.ClientState(GL_COLOR_ARRAY, true);
    gl.ColorPointer(colors_.Data());
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, count);
    gl.ClientState(GL_COLOR_ARRAY, false);
  });
}
