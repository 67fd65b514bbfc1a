#include "dsp/filters/ZCurveSegment.h"

#include <algorithm>
#include <cmath>

namespace fitting {

void ZQuarticSegment::Fit(ZSegmentPoint& start, ZSegmentPoint& end) {
  const double x0 = start.x;
  offset = -x0;
  start.x = 0.0;
  end.x -= x0;
  const double dy = end.y - start.y;
  const double r = 1.0 / std::max(end.x, 1e-5);
  const double r2 = r * r;
  c4 *= dy * r2 * r2;
  c3 *= dy * r2 * r;
  c2 *= dy * r2;
  c1 *= dy * r;
  c0 = start.y + c0 * dy;
}

void ZQuadraticSegment::Fit(const ZSegmentPoint& p0, const ZSegmentPoint& p1, const ZSegmentPoint& p2) {
  ay = p0.y - 2.0 * p1.y + p2.y;
  by = 2.0 * (p1.y - p0.y);
  cy = p0.y;
  ax = p0.x - 2.0 * p1.x + p2.x;
  if (std::fabs(ax) >= 1e-10) {
    tBase = (p0.x - p1.x) / ax;
    discBase = p1.x * p1.x - p2.x * p0.x;
    invAx = 1.0 / ax;
    solveForT = 0;
    return;
  }
  // x = x0 + (x2 - x0)·t. A segment of no width has no slope to follow: it keeps its start
  // value (r = 0 leaves y = y0).
  const double width = p2.x - p0.x;
  const double r = width != 0.0 ? 1.0 / width : 0.0;
  const double a = r * r * ay;
  const double b = r * by - 2.0 * p0.x * a;
  const double c = p0.y - (r * by - p0.x * a) * p0.x;
  ay = a;
  by = b;
  cy = c;
  solveForT = 1;
}

}  // namespace fitting
