#include <cmath>
#include <limits>

#include "draw/ZBitmap.h"
#include "draw/raster/ZCoverageOp.h"
#include "draw/raster/ZLineWalkF.h"
#include "draw/raster/ZRectangleLoops.h"

namespace M = ZBlendModes;

namespace {

bool IsFinite(ZDoublePoint p) noexcept { return std::isfinite(p.x) && std::isfinite(p.y); }

// Within a pixel of the clip: what a sound clip of finite points gives.
bool NearClip(const ZRect& clip, ZDoublePoint p) noexcept {
  return IsFinite(p) && p.x >= clip.x1 - 1.0 && p.x <= clip.x2 + 1.0 && p.y >= clip.y1 - 1.0 &&
         p.y <= clip.y2 + 1.0;
}

// floor(v + 0.5) clamped to 32 bits. Inside the range the floor is the truncation stepped down
// below zero: no call for every pen point of a chain.
int32_t NearestPixel(double v) noexcept {
  if (std::isnan(v)) return 0;
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  const double t = v + 0.5;
  if (!(t > kLow && t < kHigh)) return static_cast<int32_t>(t <= kLow ? kLow : kHigh);
  const auto whole = static_cast<int32_t>(t);
  return whole > t ? whole - 1 : whole;
}

}  // namespace

bool ZRaster::ClipSegmentF(const ZRect& clip, ZDoublePoint& p, ZDoublePoint& q) noexcept {
  if (!IsFinite(p) || !IsFinite(q)) return false;
  const ZDoubleRect r{double(clip.x1), double(clip.y1), double(clip.x2), double(clip.y2)};
  return r.ClipSegment(p, q) && NearClip(clip, p) && NearClip(clip, q);
}

void ZBitmap::VLineOverlay(int32_t x, int32_t ya, int32_t yb, const uint32_t& color) {
  ZRaster::VLine(*this, x, ya, yb, ZRaster::ZCoverageOp<M::Overlay>{color});
}

void ZBitmap::RectangleCopy(const ZRect& rect, const uint32_t& color) {
  ZRaster::RectangleOutline(*this, rect, ZRaster::ZCoverageOp<M::Copy>{color});
}

void ZBitmap::LineFAdd(ZDoublePoint& from, ZDoublePoint& to, const uint32_t& color) {
  ZRaster::LineF(*this, from, to, ZRaster::ZCoverageOp<M::Add>{color});
}

void ZBitmap::LineFOverlay(ZDoublePoint& from, ZDoublePoint& to, const uint32_t& color) {
  ZRaster::LineF(*this, from, to, ZRaster::ZCoverageOp<M::Overlay>{color});
}

void ZBitmap::SetPenPoint(ZPoint point) noexcept {
  pen_ = point;
  penF_ = {double(point.x), double(point.y)};
  penIsRounded_ = false;
}

ZPoint ZBitmap::PenPoint() const noexcept {
  return penIsRounded_ ? ZPoint{NearestPixel(penF_.x), NearestPixel(penF_.y)} : pen_;
}
