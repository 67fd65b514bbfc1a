#pragma once
// Polynomial segments fitted to control points, for curve objects that evaluate them per
// sample or per pixel. They live in their own namespace: the envelope's curve segments
// (modulation/) carry the same names.

#include <cstdint>

namespace fitting {

struct ZSegmentPoint {
  double x = 0.0;
  double y = 0.0;
};

// y(x) = c4·u⁴ + c3·u³ + c2·u² + c1·u + c0 with u = x + offset.
struct ZQuarticSegment {
  // Places the normalised shape the segment holds (offset 0 and a polynomial p with p(0) = 0,
  // p(1) = 1) between the two points: y(x) = start.y + (end.y - start.y)·p((x - x0)/dx) with
  // dx = max(end.x - x0, 1e-5). The points become relative to the start: start.x = 0 and
  // end.x -= x0, kept even when it is not positive (the scaling then uses 1e-5).
  void Fit(ZSegmentPoint& start, ZSegmentPoint& end);

  double offset = 0.0;
  double c4 = 0.0;
  double c3 = 0.0;
  double c2 = 0.0;
  double c1 = 0.0;
  double c0 = 0.0;
};

// A quadratic Bezier segment through P0, P1 (control) and P2 in a form evaluated at a given x.
// solveForT 0: y = ay·t² + by·t + cy, where t solves ax·t² + 2(x1 - x0)·t + x0 = x, that is
// t = tBase ± sqrt(discBase + ax·x)·invAx. solveForT 1: x is linear in t, and ay, by, cy are
// the polynomial directly in x, y = ay·x² + by·x + cy; the other fields are unused.
struct ZQuadraticSegment {
  void Fit(const ZSegmentPoint& p0, const ZSegmentPoint& p1, const ZSegmentPoint& p2);

  double ay = 0.0;
  double by = 0.0;
  double cy = 0.0;
  int32_t solveForT = 0;
  double tBase = 0.0;
  double discBase = 0.0;
  double ax = 0.0;
  double invAx = 0.0;
};

}  // namespace fitting
