#include "dsp/filters/ZCurveSegment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double Evaluate(const fitting::ZQuarticSegment& s, double x) {
  const double u = x + s.offset;
  return (((s.c4 * u + s.c3) * u + s.c2) * u + s.c1) * u + s.c0;
}

TEST(ZQuarticSegment, ThePlacedShapeRunsBetweenThePoints) {
  fitting::ZQuarticSegment line;
  line.c1 = 1.0;  // p(t) = t
  fitting::ZSegmentPoint start{2, 1}, end{4, 5};
  line.Fit(start, end);
  EXPECT_EQ(line.offset, -2.0);
  EXPECT_EQ(line.c1, 2.0);
  EXPECT_EQ(line.c0, 1.0);
  EXPECT_EQ(line.c2, 0.0);
  EXPECT_EQ(line.c4, 0.0);
  EXPECT_EQ(start.x, 0.0);
  EXPECT_EQ(end.x, 2.0);
  EXPECT_EQ(end.y, 5.0);

  // p(t) = t⁴ - 2t³ + 2t (p(0) = 0, p(1) = 1) from (-1, 3) to (3, -1).
  fitting::ZQuarticSegment shape;
  shape.c4 = 1.0;
  shape.c3 = -2.0;
  shape.c1 = 2.0;
  fitting::ZSegmentPoint a{-1, 3}, b{3, -1};
  shape.Fit(a, b);
  for (double x = -1; x <= 3; x += 0.25) {
    const double t = (x + 1) / 4;
    EXPECT_NEAR(Evaluate(shape, x), 3 - 4 * (t * t * t * t - 2 * t * t * t + 2 * t), 1e-12) << x;
  }

  // An end at or before the start scales by 1e-5 but keeps its relative x.
  fitting::ZQuarticSegment steep;
  steep.c1 = 1.0;
  fitting::ZSegmentPoint p{5, 0}, q{4, 1};
  steep.Fit(p, q);
  EXPECT_EQ(q.x, -1.0);
  EXPECT_DOUBLE_EQ(steep.c1, 1e5);
}

// y at x through the Bezier parameter t, taking the root that lies in [0, 1].
double Evaluate(const fitting::ZQuadraticSegment& s, double x) {
  if (s.solveForT == 1) return (s.ay * x + s.by) * x + s.cy;
  const double root = std::sqrt(std::max(s.discBase + s.ax * x, 0.0)) * s.invAx;
  double t = s.tBase + root;
  if (t < -1e-9 || t > 1 + 1e-9) t = s.tBase - root;
  return (s.ay * t + s.by) * t + s.cy;
}

// The curve sampled by its parameter, as the reference.
void ExpectOnCurve(const fitting::ZSegmentPoint& p0, const fitting::ZSegmentPoint& p1,
                   const fitting::ZSegmentPoint& p2) {
  fitting::ZQuadraticSegment s;
  s.Fit(p0, p1, p2);
  for (double t = 0; t <= 1.0; t += 0.125) {
    const double x = (1 - t) * (1 - t) * p0.x + 2 * t * (1 - t) * p1.x + t * t * p2.x;
    const double y = (1 - t) * (1 - t) * p0.y + 2 * t * (1 - t) * p1.y + t * t * p2.y;
    EXPECT_NEAR(Evaluate(s, x), y, 1e-9) << "t " << t;
  }
}

TEST(ZQuadraticSegment, EvaluatesTheBezierCurveAtX) {
  ExpectOnCurve({0, 0}, {0.2, 1}, {1, 0.5});   // solved for t
  ExpectOnCurve({1, 2}, {3, -4}, {4, 1});      // solved for t, the other bend
  ExpectOnCurve({-2, 1}, {1, 5}, {4, -3});     // control point midway: linear in t
  fitting::ZQuadraticSegment s;
  s.Fit({-2, 1}, {1, 5}, {4, -3});
  EXPECT_EQ(s.solveForT, 1);
}

// All three points at one x: no width to divide by; the segment keeps its start value.
TEST(ZQuadraticSegment, ASegmentOfNoWidthKeepsItsStart) {
  fitting::ZQuadraticSegment s;
  s.Fit({2, 1}, {2, 4}, {2, 7});
  EXPECT_EQ(s.solveForT, 1);
  EXPECT_TRUE(std::isfinite(s.ay) && std::isfinite(s.by) && std::isfinite(s.cy));
  EXPECT_EQ(Evaluate(s, 2.0), 1.0);
}

}  // namespace
