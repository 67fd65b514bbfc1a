#include "draw/gl/ZOpenGLGeometry.h"

#include <algorithm>
#include <cmath>

namespace zgl {

int32_t PowerOfTwo(int32_t value) noexcept {
  if (value < 3) return value;
  int32_t p = 1;
  while (p < value && p < (1 << 30)) p <<= 1;
  return p;
}

int32_t MaskTextureSide(int32_t value) noexcept { return std::max(4, PowerOfTwo(value)); }

ZSize FramebufferTextureSize(ZSize logical, bool exactSize) noexcept {
  if (exactSize) return logical;
  return {std::max(64, PowerOfTwo(logical.width)), std::max(64, PowerOfTwo(logical.height))};
}

ScissorBox ScissorFor(const ZRect& clip, int32_t targetHeight, bool scaled, double scaleX,
                      double scaleY) noexcept {
  ZRect r = clip;
  if (scaled) {
    r.x1 = static_cast<int32_t>(std::lround(r.x1 * scaleX));
    r.x2 = static_cast<int32_t>(std::lround(r.x2 * scaleX));
    r.y1 = static_cast<int32_t>(std::lround(r.y1 * scaleY));
    r.y2 = static_cast<int32_t>(std::lround(r.y2 * scaleY));
  }
  return {r.x1, targetHeight - 1 - r.y2, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1};
}

ScissorBox Intersect(const ScissorBox& a, const ScissorBox& b) noexcept {
  const int64_t x1 = std::max(a.x, b.x);
  const int64_t y1 = std::max(a.y, b.y);
  const int64_t x2 = std::min(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y2 = std::min(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  return {static_cast<int32_t>(x1), static_cast<int32_t>(y1),
          static_cast<int32_t>(std::max<int64_t>(x2 - x1, 0)),
          static_cast<int32_t>(std::max<int64_t>(y2 - y1, 0))};
}

namespace {

constexpr double kReach = 1 << 24;

int32_t Reached(double v) { return static_cast<int32_t>(std::clamp(v, -kReach, kReach)); }

}  // namespace

ZRect Surrounding(const ZRect& rect) noexcept {
  const ZRect r = Ordered(rect);
  return {Reached(r.x1 - 1.0), Reached(r.y1 - 1.0), Reached(r.x2 + 1.0), Reached(r.y2 + 1.0)};
}

ZRect Surrounding(const ZDoubleRect& rect) noexcept {
  if (std::isnan(rect.x1 + rect.y1 + rect.x2 + rect.y2))
    return {Reached(-kReach), Reached(-kReach), Reached(kReach), Reached(kReach)};
  return {Reached(std::floor(std::min(rect.x1, rect.x2)) - 1.0),
          Reached(std::floor(std::min(rect.y1, rect.y2)) - 1.0),
          Reached(std::ceil(std::max(rect.x1, rect.x2)) + 1.0),
          Reached(std::ceil(std::max(rect.y1, rect.y2)) + 1.0)};
}

bool BlendFactorsFor(ZBlendMode mode, BlendFactors& factors) noexcept {
  using namespace ZBlendModes;
  if (!Draws(mode)) return false;
  factors = {};
  switch (mode) {
    case AlphaBlend:
    case Overlay: break;
    case Copy: factors = {GL_ONE, GL_ZERO}; break;
    case Add: factors = {GL_SRC_ALPHA, GL_ONE}; break;
    case Subtract: factors = {GL_SRC_ALPHA, GL_ONE, GL_FUNC_REVERSE_SUBTRACT}; break;
    default: factors.program = true; break;
  }
  return true;
}

bool UseNearest(bool nearestFlag, const ZRect& source, const ZRect& target) noexcept {
  return nearestFlag && source.x2 - source.x1 + 1 < target.x2 - target.x1 + 1 &&
         source.y2 - source.y1 + 1 < target.y2 - target.y1 + 1;
}

bool UseNearest(bool nearestFlag, const ZRect& source, const ZDoubleRect& target) noexcept {
  return nearestFlag && target.x2 - target.x1 > source.x2 - source.x1 + 1 &&
         target.y2 - target.y1 > source.y2 - source.y1 + 1;
}

bool WidensBands(std::span<const ZDoublePoint> points) noexcept {
  return points.size() >= 2 && points[1].x == points[0].x + 1.0;
}

void WidenBands(float* bands, int32_t n, int32_t width) noexcept {
  const auto top = [bands](int32_t k) -> float& { return bands[4 * k + 1]; };
  const auto bottom = [bands](int32_t k) -> float& { return bands[4 * k + 3]; };
  // Walking away from the band that is read, each one is read before the pass changes it.
  const auto take = [&](int32_t to, int32_t from) {
    top(to) = std::min({top(to), top(from), bottom(from)});
    bottom(to) = std::max({bottom(to), top(from), bottom(from)});
  };
  for (int32_t pass = 2; pass <= width; ++pass) {
    if (pass % 2 == 0) {
      for (int32_t j = n - 2; j >= 0; --j) take(j + 1, j);
    } else {
      for (int32_t j = 0; j <= n - 2; ++j) take(j, j + 1);
    }
  }
}

int32_t CornerRadius(const ZRect& rect, int32_t radius) noexcept {
  const int64_t side = std::min(int64_t{rect.x2} - rect.x1, int64_t{rect.y2} - rect.y1) + 1;
  return static_cast<int32_t>(std::min<int64_t>(radius, (side - 1) / 2));
}

}  // namespace zgl
