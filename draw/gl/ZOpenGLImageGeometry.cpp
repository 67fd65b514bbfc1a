#include "draw/gl/ZOpenGLImageGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zgl {

AffineMap StretchAffine(const ZStretchAxis& x, const ZStretchAxis& y) noexcept {
  AffineMap m;
  m.xx = x.step;
  m.x0 = x.start - static_cast<double>(x.origin) * x.step;
  m.yy = y.step;
  m.y0 = y.start - static_cast<double>(y.origin) * y.step;
  return m;
}

AffineMap RotatedAffine(const ZRect& target, float sx1, float sy1, float sx2, float sy2,
                        float angle) noexcept {
  const double s = std::sin(static_cast<double>(angle));
  const double c = std::cos(static_cast<double>(angle));
  const double cx = (static_cast<double>(sx1) + sx2) * 0.5;
  const double cy = (static_cast<double>(sy1) + sy2) * 0.5;
  // u and v: the stretched offset from the source centre, u = ax x + bx and v = ay y + by.
  const double ax = (static_cast<double>(sx2) - sx1) / (int64_t{target.x2} - target.x1);
  const double ay = (static_cast<double>(sy2) - sy1) / (int64_t{target.y2} - target.y1);
  const double bx = sx1 - cx - target.x1 * ax;
  const double by = sy1 - cy - target.y1 * ay;
  AffineMap m;
  m.xx = c * ax;
  m.xy = -s * ay;
  m.x0 = c * bx - s * by + cx;
  m.yx = s * ax;
  m.yy = c * ay;
  m.y0 = s * bx + c * by + cy;
  return m;
}

ConvexPolygon PixelArea(const ZRect& rect) noexcept {
  const double x1 = rect.x1 - 0.5;
  const double y1 = rect.y1 - 0.5;
  const double x2 = rect.x2 + 0.5;
  const double y2 = rect.y2 + 0.5;
  ConvexPolygon p;
  p.points[0] = {x1, y1};
  p.points[1] = {x2, y1};
  p.points[2] = {x2, y2};
  p.points[3] = {x1, y2};
  p.count = 4;
  return p;
}

void ClipByHalfPlane(ConvexPolygon& polygon, double a, double b, double c) noexcept {
  const auto f = [&](const ZDoublePoint& p) { return a * p.x + b * p.y + c; };
  // The crossing of an edge, worked out from its lesser end, so that two polygons sharing the
  // edge get the same point whichever way they run along it.
  const auto crossing = [&](ZDoublePoint p, ZDoublePoint q) {
    if (q.x < p.x || (q.x == p.x && q.y < p.y)) std::swap(p, q);
    const double fp = f(p);
    const double t = fp / (fp - f(q));
    return ZDoublePoint{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
  };
  const ConvexPolygon in = polygon;
  polygon.count = 0;
  const auto put = [&](const ZDoublePoint& p) {
    if (polygon.count < static_cast<int32_t>(polygon.points.size()))
      polygon.points[static_cast<size_t>(polygon.count++)] = p;
  };
  for (int32_t i = 0; i < in.count; ++i) {
    const ZDoublePoint& p = in.points[static_cast<size_t>(i)];
    const ZDoublePoint& q = in.points[static_cast<size_t>((i + 1) % in.count)];
    const bool pIn = f(p) >= 0.0;
    if (pIn) put(p);
    if (pIn != (f(q) >= 0.0)) put(crossing(p, q));
  }
  if (polygon.count < 3) polygon.count = 0;
}

void ClipToSource(ConvexPolygon& polygon, const AffineMap& map, double left, double top,
                  double right, double bottom) noexcept {
  constexpr double kSpare = kEdgeSpare;
  // a x + b y + c >= low, for a source coordinate whose screen gradient is (a, b).
  const auto atLeast = [&](double a, double b, double c, double low) {
    ClipByHalfPlane(polygon, a, b, c - low + kSpare * std::hypot(a, b) + 1e-9);
  };
  atLeast(map.xx, map.xy, map.x0, left);
  atLeast(-map.xx, -map.xy, -map.x0, -right);
  atLeast(map.yx, map.yy, map.y0, top);
  atLeast(-map.yx, -map.yy, -map.y0, -bottom);
}

ArcPieces SplitArc(double lo, double hi) noexcept {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  ArcPieces arc;
  // Straight down is 2 pi, so an arc from 0 leaves it out and one to 2 pi takes it in.
  const double from = std::max(lo, 0.0);
  const double to = std::min(hi, kTwoPi);
  if (!(from <= to) || hi <= 0.0) return arc;
  arc.fromSpare = lo > 0.0 ? kEdgeSpare : -kEdgeSpare;
  arc.count = std::clamp(
      static_cast<int32_t>(std::ceil((to - from) / (std::numbers::pi / 2) - 1e-9)), 1, 4);
  for (int32_t k = 0; k <= arc.count; ++k)
    arc.bounds[static_cast<size_t>(k)] = from + (to - from) * k / arc.count;
  return arc;
}

void ClipToSector(ConvexPolygon& polygon, ZDoublePoint centre, double from, double to,
                  double fromSpare, double toSpare) noexcept {
  // The direction at angle a is (-sin a, cos a); a point lies at a or clockwise of it (within
  // pi) where the cross product of that direction with the point's offset is not negative. The
  // spare moves a boundary out (or in) by that distance.
  const auto side = [&](double angle, double sign, double spare) {
    const double dx = -std::sin(angle);
    const double dy = std::cos(angle);
    ClipByHalfPlane(polygon, -dy * sign, dx * sign,
                    (dy * centre.x - dx * centre.y) * sign + spare);
  };
  side(from, 1.0, fromSpare);
  side(to, -1.0, toSpare);
  // The centre itself goes by its own rule. A piece spans at most a quarter or so, so every
  // other pixel centre in it lies well ahead of the line across its middle direction.
  const double middle = (from + to) / 2;
  const double mx = -std::sin(middle);
  const double my = std::cos(middle);
  ClipByHalfPlane(polygon, mx, my, -(mx * centre.x + my * centre.y) - kEdgeSpare);
}

bool DrawsCentrePixel(const ZRect& target, double lo, double hi) noexcept {
  constexpr double kCentreAngle = 1.5 * std::numbers::pi;
  return (int64_t{target.x1} + target.x2) % 2 == 0 && (int64_t{target.y1} + target.y2) % 2 == 0 &&
         lo <= kCentreAngle && kCentreAngle <= hi;
}

}  // namespace zgl
