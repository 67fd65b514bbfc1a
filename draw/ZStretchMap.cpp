#include "draw/ZStretchMap.h"

#include <algorithm>
#include <cfloat>

bool ZMapStretchAxis(int32_t d1, int32_t d2, float s1, float s2, int32_t clip1, int32_t clip2,
                     int32_t size, ZStretchAxis& axis) noexcept {
  if (d2 < d1 || !(s1 <= s2) || size <= 0) return false;
  int64_t first = d1;
  int64_t last = d2;
  const float step = d1 == d2 ? 0.0f : (s2 - s1) / static_cast<float>(int64_t{d2} - d1);
  const float inverse = step == 0.0f ? 0.0f : 1.0f / step;
  if (!(s1 >= 0.0f)) {
    first -= ZFloatToInt(s1 * inverse);
    s1 = 0.0f;
  }
  const float limit = static_cast<float>(size - 1);
  if (static_cast<float>(size) <= s2)
    last = std::min<int64_t>(last, first + ZFloatToInt((limit - s1) * inverse));
  axis.origin = first;
  axis.start = s1;
  axis.step = step;
  axis.limit = limit;
  // The cut above leaves the last position on the source up to rounding; a start beyond the
  // source, a zero step there, or a fractional end between the last pixel and the size would
  // still reach past it. Positions increase with d, so the span ends at the last one inside.
  const float reach = limit + std::max(limit, 1.0f) * (8.0f * FLT_EPSILON);
  const auto inside = [&](int64_t d) {
    return static_cast<float>(d - first) * step + s1 <= reach;
  };
  if (last < first || !inside(first)) return false;
  if (!inside(last)) {
    int64_t in = first;
    int64_t out = last;
    while (out - in > 1) {
      const int64_t mid = in + (out - in) / 2;
      (inside(mid) ? in : out) = mid;
    }
    last = in;
  }
  first = std::max<int64_t>(first, clip1);
  last = std::min<int64_t>(last, clip2);
  if (first > last) return false;
  axis.first = static_cast<int32_t>(first);
  axis.last = static_cast<int32_t>(last);
  return true;
}

bool ZMapStretch(const ZRect& dst, ZSize source, const ZRect& clip, float sx1, float sy1,
                 float sx2, float sy2, ZStretchMap& map) noexcept {
  if (!ZMapStretchAxis(dst.x1, dst.x2, sx1, sx2, clip.x1, clip.x2, source.width, map.x) ||
      !ZMapStretchAxis(dst.y1, dst.y2, sy1, sy2, clip.y1, clip.y2, source.height, map.y))
    return false;
  map.dst = ZRect{map.x.first, map.y.first, map.x.last, map.y.last};
  return true;
}
