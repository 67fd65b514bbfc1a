#include "draw/ZGeometry.h"

#include <utility>

namespace {

// Bit 1 left of r, 2 right, 4 above, 8 below.
int Outcode(const ZDoubleRect& r, const ZDoublePoint& p) noexcept {
  return (p.x < r.x1 ? 1 : 0) | (p.x > r.x2 ? 2 : 0) | (p.y < r.y1 ? 4 : 0) |
         (p.y > r.y2 ? 8 : 0);
}

}  // namespace

bool ZDoubleRect::ClipSegment(ZDoublePoint& p1, ZDoublePoint& p2) const noexcept {
  if (x2 <= x1 + 1e-10 || y2 <= y1 + 1e-10) return false;
  if (p1.x > p2.x) std::swap(p1, p2);
  int c1 = Outcode(*this, p1);
  int c2 = Outcode(*this, p2);
  if ((c1 & c2) != 0) return false;
  int c = c1 | c2;
  if ((c & 1) != 0) {
    p1.y = p1.y + (p2.y - p1.y) * (x1 - p1.x) / (p2.x - p1.x);
    p1.x = x1;
  }
  if ((c & 2) != 0) {
    p2.y = p2.y + (p1.y - p2.y) * (p2.x - x2) / (p2.x - p1.x);
    p2.x = x2;
  }
  c1 = Outcode(*this, p1);
  c2 = Outcode(*this, p2);
  if ((c1 & c2) != 0) return false;
  c = c1 | c2;
  if ((c & 4) != 0) {
    if (p1.y >= y1) {
      p2.x = p2.x + (p2.x - p1.x) * (y1 - p2.y) / (p2.y - p1.y);
      p2.y = y1;
    } else {
      p1.x = p1.x + (y1 - p1.y) * (p2.x - p1.x) / (p2.y - p1.y);
      p1.y = y1;
    }
  }
  if ((c & 8) != 0) {
    if (p1.y <= y2) {
      p2.x = p2.x + (p2.x - p1.x) * (p2.y - y2) / (p1.y - p2.y);
      p2.y = y2;
    } else {
      p1.x = p1.x + (p2.x - p1.x) * (p1.y - y2) / (p1.y - p2.y);
      p1.y = y2;
    }
  }
  return true;
}
