// The shape operations of the software drawer: rounded rectangles, circles, discs, triangles,
// polygons, poly-lines and the graph fills. Each guarded one contains its failures under its own
// name.

#include <algorithm>
#include <array>
#include <cstdint>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZGraphColors.h"
#include "draw/blend/ZBlendDispatch.h"
#include "draw/raster/ZCircle.h"
#include "draw/raster/ZRoundRectangle.h"
#include "draw/raster/ZShapeBlend.h"

namespace {

constexpr char kPolyLine[] = "ZDrawerToZBitmap::PolyLine";
constexpr char kFillPolygon[] = "ZDrawerToZBitmap::FillPolygon";

// Cuts a graph's point list back to its own points when the operation ends, however it ends.
class ZGraphPointsRestore {
 public:
  ZGraphPointsRestore(ZGraphPoints& points) noexcept : points_(points), count_(points.Count()) {}
  ZGraphPointsRestore(const ZGraphPointsRestore&) = delete;
  ZGraphPointsRestore& operator=(const ZGraphPointsRestore&) = delete;
  ~ZGraphPointsRestore() { points_.Truncate(count_, true); }

 private:
  ZGraphPoints& points_;
  int32_t count_;
};

std::span<const ZDoublePoint> AsSpan(const ZGraphPoints& points) noexcept {
  return {points.Data(), static_cast<size_t>(points.Count())};
}

}  // namespace

template <class Shape>
void ZDrawerToZBitmap::DrawShape(const char* operation, uint32_t color, ZBlendMode mode,
                                 Shape&& shape) {
  if (target_ == nullptr || target_->Pixels() == nullptr) return;
  ContainInMode(operation, mode, [&](auto m) { shape(ZShapeBlend<m>{color}); });
}

// A stamped shape builds no ZShapeBlend: its row weights would go unused.
template <class Draw>
void ZDrawerToZBitmap::DrawRoundShape(const char* operation, ZCoverageStamp& stamp, ZPoint centre,
                                      int32_t radius, uint32_t color, ZBlendMode mode,
                                      Draw&& draw) {
  if (target_ == nullptr || target_->Pixels() == nullptr) return;
  ContainInMode(operation, mode, [&](auto m) {
    if constexpr (m == ZBlendModes::AlphaBlend) {
      if (stamp.Draw(*target_, centre, radius, color, draw)) return;
    }
    draw(*target_, centre, ZShapeBlend<m>{color});
  });
}

void ZDrawerToZBitmap::RoundRectangle(ZRect rect, int32_t radius, uint32_t color,
                                      ZBlendMode mode) {
  // The caller's rectangle is a copy: ordering it changes nothing the caller sees.
  rect = ZRaster::ZOrderedCorners(rect);
  DrawShape("ZDrawerToZBitmap::RoundRectangle", color, mode, [&](const auto& blend) {
    ZRaster::ZRoundRectangleOutline(*target_, rect, radius, blend);
  });
}

void ZDrawerToZBitmap::FillRoundRectangle(const ZRect& rect, int32_t radius, uint32_t color,
                                          ZBlendMode mode) {
  const ZRect ordered = ZRaster::ZOrderedCorners(rect);
  DrawShape("ZDrawerToZBitmap::FillRoundRectangle", color, mode, [&](const auto& blend) {
    ZRaster::ZFillRoundRectangle(*target_, ordered, radius, blend);
  });
}

void ZDrawerToZBitmap::Circle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) {
  DrawRoundShape("ZDrawerToZBitmap::Circle", ringStamp_, centre, radius, color, mode,
                 [radius](ZBitmap& bitmap, ZPoint at, const auto& op) {
                   ZDrawCircleOutline(bitmap, at, radius, op);
                 });
}

void ZDrawerToZBitmap::FillCircle(ZPoint centre, int32_t radius, uint32_t color,
                                  ZBlendMode mode) {
  DrawRoundShape("ZDrawerToZBitmap::FillCircle", discStamp_, centre, radius, color, mode,
                 [this, radius](ZBitmap& bitmap, ZPoint at, const auto& op) {
                   ZDrawFilledCircle(bitmap, at, radius, op, &discRows_);
                 });
}

void ZDrawerToZBitmap::FillTriangle(ZPoint a, ZPoint b, ZPoint c, uint32_t color,
                                    ZBlendMode mode) {
  DrawShape("ZDrawerToZBitmap::FillTriangle", color, mode, [&](const auto& blend) {
    const std::array<ZPoint, 3> corners{a, b, c};
    polygonFill_.SetOutline(std::span<const ZPoint>(corners), ZPoint{});
    polygonFill_.Fill(*target_, blend);
  });
}

void ZDrawerToZBitmap::FillPolygon(std::span<const ZPoint> points, uint32_t color,
                                   ZBlendMode mode, ZPoint origin) {
  DrawShape(kFillPolygon, color, mode, [&](const auto& blend) {
    if (polygonFill_.SetOutline(points, origin)) polygonFill_.Fill(*target_, blend);
  });
}

void ZDrawerToZBitmap::FillPolygon(std::span<const ZDoublePoint> points, uint32_t color,
                                   ZBlendMode mode, ZPoint origin) {
  DrawShape(kFillPolygon, color, mode, [&](const auto& blend) {
    if (polygonFill_.SetOutline(points, origin)) polygonFill_.Fill(*target_, blend);
  });
}

void ZDrawerToZBitmap::PolyLine(std::span<const ZPoint> points, const ZPen& pen,
                                ZPoint origin) {
  if (points.size() < 2 || !ZBlendModes::Draws(pen.mode)) return;
  Contain(kPolyLine, [&] {
    EnterLoop(kPolyLine);
    // A point whose sum with the origin leaves 32 bits ends the chain.
    auto moved = [&origin](ZPoint point, ZPoint& to) {
      const int64_t x = int64_t{point.x} + origin.x;
      const int64_t y = int64_t{point.y} + origin.y;
      if (x != static_cast<int32_t>(x) || y != static_cast<int32_t>(y)) return false;
      to = ZPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
      return true;
    };
    ZPoint previous;
    if (!moved(points[0], previous)) return;
    EndLineChain();
    LineTo(previous, pen);
    for (size_t i = 1; i < points.size(); ++i) {
      ZPoint point;
      if (!moved(points[i], point)) return;
      if (point == previous) continue;
      LineTo(point, pen);
      previous = point;
    }
  });
}

void ZDrawerToZBitmap::PaintHorizontalGraph(ZGraphPoints& points, int32_t baseY,
                                            ZGraphColors& colors, ZBlendMode mode,
                                            ZPoint origin) {
  if (points.Count() < 2) return;
  Contain("ZDrawerToZBitmap::PaintHorizontalGraph", [&] {
    const ZGraphPointsRestore restore(points);
    const double base = baseY;
    const double firstX = points[0].x;
    const double lastX = points[points.Count() - 1].x;
    points.Append(ZDoublePoint{lastX, base});
    points.Append(ZDoublePoint{firstX, base});
    uint32_t color = 0;
    colors.GetSecondColor(color, 0.0f);
    FillPolygon(AsSpan(points), color, mode, origin);
  });
}

void ZDrawerToZBitmap::PaintHorizontalIntervalGraph(ZGraphPoints& upper,
                                                    std::span<const ZDoublePoint> lower,
                                                    uint32_t color, ZBlendMode mode,
                                                    ZPoint origin) {
  if (upper.Count() < 2) return;
  Contain("ZDrawerToZBitmap::PaintHorizontalIntervalGraph", [&] {
    // Growing the caller's list by the lower curve would move its block at every paint.
    band_.resize(static_cast<size_t>(upper.Count()) + lower.size());
    const auto lowerBegin = std::copy(upper.begin(), upper.end(), band_.begin());
    std::reverse_copy(lower.begin(), lower.end(), lowerBegin);
    FillPolygon(std::span<const ZDoublePoint>(band_), color, mode, origin);
  });
}
