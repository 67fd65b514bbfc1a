#include "draw/ZStretchMap.h"

#include <algorithm>

namespace {

struct Axis {
  int64_t d1, d2;
  float s1, s2, step;
};

// One axis of the mapping, in 64 bits so that no coordinate overflows.
bool MapAxis(Axis& a, int32_t clip1, int32_t clip2, int32_t sourceSize) noexcept {
  a.step = a.d1 == a.d2 ? 0.0f : (a.s2 - a.s1) / static_cast<float>(a.d2 - a.d1);
  const float inverse = a.step == 0.0f ? 0.0f : 1.0f / a.step;
  if (a.d1 < clip1) {
    a.s1 += static_cast<float>(clip1 - a.d1) * a.step;
    a.d1 = clip1;
  }
  if (!(a.s1 >= 0.0f)) {
    a.d1 -= ZFloatToInt(a.s1 * inverse);
    a.s1 = 0.0f;
  }
  if (clip2 < a.d2) {
    a.s2 -= static_cast<float>(a.d2 - clip2) * a.step;
    a.d2 = clip2;
  }
  // The end moves to the last source pixel; never beyond the clipped end.
  if (static_cast<float>(sourceSize) <= a.s2)
    a.d2 = std::min<int64_t>(
        a.d2, a.d1 + ZFloatToInt((static_cast<float>(sourceSize - 1) - a.s1) * inverse));
  return a.d1 <= a.d2;
}

}  // namespace

bool ZMapStretch(const ZRect& dst, ZSize source, const ZRect& clip, float sx1, float sy1,
                 float sx2, float sy2, ZStretchMap& map) noexcept {
  if (dst.x2 < dst.x1 || dst.y2 < dst.y1 || sx1 > sx2 || sy1 > sy2) return false;
  Axis x{dst.x1, dst.x2, sx1, sx2, 0};
  Axis y{dst.y1, dst.y2, sy1, sy2, 0};
  if (!MapAxis(x, clip.x1, clip.x2, source.width) || !MapAxis(y, clip.y1, clip.y2, source.height))
    return false;
  map.dst = ZRect{static_cast<int32_t>(x.d1), static_cast<int32_t>(y.d1),
                  static_cast<int32_t>(x.d2), static_cast<int32_t>(y.d2)};
  map.sx1 = x.s1;
  map.sy1 = y.s1;
  map.stepX = x.step;
  map.stepY = y.step;
  return true;
}
