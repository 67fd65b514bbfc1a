#include "core/ZLineClip.h"

#include <utility>

namespace {

// Bit 0 left of the rectangle, bit 1 right, bit 2 above (y < y1), bit 3 below.
int32_t Outcode(const ZClipRect& r, const ZClipPoint& p) {
  return (p.x < r.x1 ? 1 : 0) | (p.x > r.x2 ? 2 : 0) | (p.y < r.y1 ? 4 : 0) |
         (p.y > r.y2 ? 8 : 0);
}

// p + d·n/q, with the product formed before the division. Differences of int32 coordinates
// take 33 bits and their product 66, hence 128-bit arithmetic. The result lies between the
// segment's endpoints, so it fits in 32 bits.
int32_t Step(int64_t p, int64_t d, int64_t n, int64_t q) {
  const __int128 product = static_cast<__int128>(d) * n;
  return static_cast<int32_t>(p + static_cast<int64_t>(product / q));
}

}  // namespace

bool ClipLineToRect(const ZClipRect& r, ZClipPoint& a, ZClipPoint& b) {
  if (r.x2 < r.x1 || r.y2 < r.y1) return false;
  if (b.x < a.x) std::swap(a, b);
  if ((Outcode(r, a) & Outcode(r, b)) != 0) return false;
  const auto dx = [&] { return int64_t{b.x} - a.x; };
  const auto dy = [&] { return int64_t{b.y} - a.y; };
  if (a.x < r.x1) {
    a.y = Step(a.y, dy(), int64_t{r.x1} - a.x, dx());
    a.x = r.x1;
  }
  if (b.x > r.x2) {
    b.y = Step(b.y, -dy(), int64_t{b.x} - r.x2, dx());
    b.x = r.x2;
  }
  if ((Outcode(r, a) & Outcode(r, b)) != 0) return false;
  if (b.y < r.y1 || a.y < r.y1) {
    if (a.y >= r.y1) {
      b.x = Step(b.x, dx(), int64_t{r.y1} - b.y, dy());
      b.y = r.y1;
    } else {
      a.x = Step(a.x, int64_t{r.y1} - a.y, dx(), dy());
      a.y = r.y1;
    }
  }
  if (b.y > r.y2 || a.y > r.y2) {
    if (a.y > r.y2) {
      a.x = Step(a.x, -dx(), int64_t{a.y} - r.y2, dy());
      a.y = r.y2;
    } else {
      b.x = Step(b.x, -dx(), int64_t{b.y} - r.y2, dy());
      b.y = r.y2;
    }
  }
  return true;
}
