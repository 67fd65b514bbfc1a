#include "dsp/curves/ZEnvelopeCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "core/ZLockable.h"
#include "dsp/curves/ZCurveRoomService.h"
#include "dsp/curves/ZEnvelope.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/core/ZBlockWhileHeld.h"

namespace {

constexpr double kX0 = 0.1;
constexpr double kY0 = 0.2;
constexpr double kX1 = 0.9;
constexpr double kY1 = 0.7;

// One segment type between (kX0, kY0) and (kX1, kY1), with corner smoothing at the start point
// in the given mode (-1: none).
struct Row {
  int32_t type;
  double c;
  double cx;
  bool integral;
  int32_t smoothing;
};

double Frac(double v) { return v - std::floor(v); }

// The quadratic Bezier through (x0, y0), (xc, yc), (x1, y1) at x, solving x(t) by bisection.
double BezierAt(double x0, double y0, double xc, double yc, double x1, double y1, double x) {
  double lo = 0.0;
  double hi = 1.0;
  for (int i = 0; i < 200; ++i) {
    const double t = 0.5 * (lo + hi);
    const double xt = (1 - t) * (1 - t) * x0 + 2 * t * (1 - t) * xc + t * t * x1;
    (xt < x ? lo : hi) = t;
  }
  const double t = 0.5 * (lo + hi);
  return (1 - t) * (1 - t) * y0 + 2 * t * (1 - t) * yc + t * t * y1;
}

// The cubic Hermite in its basis form.
double HermiteAt(double x0, double y0, double s0, double x1, double y1, double s1, double x) {
  const double l = x1 - x0;
  const double t = (x - x0) / l;
  const double t2 = t * t;
  const double t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * l * s0 + (-2 * t3 + 3 * t2) * y1 +
         (t3 - t2) * l * s1;
}

double Mode2(double y0, double d, double c, double t) {
  return c > 0 ? y0 + d * (t + c * (std::pow(t, 4) - t))
               : y0 + d * (t + c * (std::pow(1 - t, 4) - (1 - t)));
}

double PowerCurve(double y0, double d, double e, double t) {
  return y0 + d * (1 - std::pow(std::max(1 - std::pow(t, e), 0.0), 1 / e));
}

double Count(const Row& r) {
  const double n = 64 * r.c * r.c;
  return r.integral ? std::max(std::floor(n + 0.5), 1.0) : std::max(n, 0.5);
}

// The segment's formula at t = (x - x0) / L, written from the shapes' definitions.
double Shape(const Row& r, double t) {
  const double d = kY1 - kY0;
  const double c = r.c;
  const double n = Count(r);
  const bool fromEnd = c < -1e-10;
  switch (r.type) {
    case 0: return kY0 + (1 - c) * d * t + c * d * t * t;
    case 1: return Mode2(kY0, d, c, t);
    case 2: return PowerCurve(kY0, d, std::exp(3 * c), t);
    case 3: {
      const double l = kX1 - kX0;
      return BezierAt(kX0, kY0, kX0 + (1 + r.cx) * l / 2, kY0 + (1 + c) * d / 2, kX1, kY1,
                      kX0 + t * l);
    }
    case 4: {
      const double ym = (kY0 + kY1) / 2;
      return t < 0.5 ? Mode2(kY0, ym - kY0, c, 2 * t) : Mode2(ym, kY1 - ym, -c, 2 * t - 1);
    }
    case 5: {
      const double ym = (kY0 + kY1) / 2;
      const auto e = [](double p) { return std::log(2.0) / std::log(1 / p); };
      return t < 0.5 ? PowerCurve(kY0, ym - kY0, e(0.5 + c / 2), 2 * t)
                     : PowerCurve(ym, kY1 - ym, e(0.5 - c / 2), 2 * t - 1);
    }
    case 6:
    case 7: return kY0 + d * (3 * t * t - 2 * t * t * t);  // neighbours flat: slopes 0
    case 8: return n > 1 ? kY0 + std::floor(t * n) * d / n : kY0;
    case 9: {
      const bool odd = static_cast<int64_t>(std::floor(2 * n * t)) % 2 != 0;
      const bool startsLow = !(c > 1e-10);
      return odd == startsLow ? kY1 : kY0;
    }
    case 10: return fromEnd ? kY1 + Frac(n * t) * (kY0 - kY1) : kY0 + Frac(n * t) * d;
    case 11: {
      const double v = 1 - std::fabs(2 * Frac((n - 0.5) * t) - 1);
      return fromEnd ? kY1 + v * (kY0 - kY1) : kY0 + v * d;
    }
    default: {
      const double amp = (fromEnd ? -d : d) / 2;
      return (kY0 + kY1) / 2 - amp * std::cos((2 * n - 1) * std::numbers::pi * t);
    }
  }
}

double Plain(const Row& r, double x) {
  if (x < kX0) return kY0;
  if (x >= kX1) return kY1;
  return Shape(r, (x - kX0) / (kX1 - kX0));
}

// The whole curve: the plain shape, with the start corner rounded over [Lx, Rx] when asked.
double Reference(const Row& r, double x) {
  if (r.smoothing < 0) return Plain(r, x);
  const double h = (kX1 - kX0) / 2;  // proportional; the first point has no left side
  const double lx = kX0 - 0.3 * h;
  const double rx = kX0 + 0.3 * h;
  const double yl = kY0;
  const double yr = Plain(r, rx);
  if ((std::fabs(yl - yr) < 1e-10 && std::fabs(yl - kY0) < 1e-10) || x < lx || x >= rx)
    return Plain(r, x);
  const double sl = 0.0;
  const double sr = (Plain(r, rx + 1e-7) - Plain(r, rx)) * 1e7;
  const double d = (yl - yr + (rx - lx) * sr) / (sr - sl);
  if (r.smoothing == 0 && d >= 1e-10 && d <= rx - lx - 1e-10)
    return BezierAt(lx, yl, lx + d, yl + sl * d, rx, yr, x);
  return HermiteAt(lx, yl, sl, rx, yr, sr, x);
}

void MakeEnvelope(ZEnvelope& envelope, const Row& r) {
  envelope.MinX = -0.1;
  envelope.MaxX = 1.1;
  auto start = std::make_unique<ZControlPoint>(kX0, kY0, r.c);
  start->type = r.type;
  start->curvatureX = r.cx;
  start->flags = r.integral ? ZControlPoint::kDefaultFlags
                            : ZControlPoint::kLockSides | ZControlPoint::kProportional;
  if (r.smoothing >= 0) {
    start->smoothX1 = 0.3;
    start->smoothingType = r.smoothing;
  }
  envelope.AppendPoint(std::move(start));
  envelope.AppendPoint(std::make_unique<ZControlPoint>(kX1, kY1, 0.0));
  envelope.Update();
}

std::vector<Row> Rows() {
  const std::vector<Row> shapes = {
      {0, 0.4, 0, true, -1},    {0, -0.7, 0, true, -1},  {1, 0.5, 0, true, -1},
      {1, -0.5, 0, true, -1},   {2, 0.3, 0, true, -1},   {2, -0.6, 0, true, -1},
      {3, -0.4, 0.5, true, -1}, {3, 0.6, 0.0, true, -1}, {4, 0.6, 0, true, -1},
      {4, -0.3, 0, true, -1},   {5, 0.5, 0, true, -1},   {5, -0.8, 0, true, -1},
      {6, 0.0, 0, true, -1},    {7, 0.0, 0, true, -1},   {8, 0.25, 0, true, -1},
      {8, 0.3, 0, false, -1},   {9, 0.5, 0, true, -1},   {9, -0.25, 0, true, -1},
      {10, 0.25, 0, true, -1},  {10, -0.3, 0, false, -1}, {11, 0.25, 0, true, -1},
      {11, 0.3, 0, false, -1},  {12, 0.25, 0, true, -1}, {12, -0.5, 0, true, -1},
      {12, 0.3, 0, false, -1}};
  std::vector<Row> rows;
  for (const Row& shape : shapes) {
    for (const int32_t smoothing : {-1, 0, 1}) {
      Row row = shape;
      row.smoothing = smoothing;
      rows.push_back(row);
    }
  }
  return rows;
}

std::string Describe(const Row& r) {
  return "type " + std::to_string(r.type) + " c " + std::to_string(r.c) + " cx " +
         std::to_string(r.cx) + (r.integral ? " integral" : "") + " smoothing " +
         std::to_string(r.smoothing);
}

// Every type and both corner modes: the curve follows the shapes' definitions, and the float
// and double fills, spaced and positional, agree with Value at every sample.
TEST(ZEnvelopeCurve, EverySegmentTypeMatchesItsShapeAndItsFills) {
  constexpr int32_t kCount = 1200;
  const double start = -0.1 + 0.00037;
  const double dx = 0.001;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(Describe(row));
    ZEnvelope envelope;
    MakeEnvelope(envelope, row);
    ZEnvelopeCurve curve;
    ASSERT_TRUE(curve.Build(envelope, false, false));
    const double tolerance = row.smoothing < 0 ? 1e-9 : 1e-5;
    std::vector<double> values(kCount);
    std::vector<double> positions(kCount);
    std::vector<float> floatPositions(kCount);
    for (int32_t k = 0; k < kCount; ++k) {
      positions[k] = start + k * dx;
      floatPositions[k] = static_cast<float>(positions[k]);
      values[k] = curve.Evaluate(positions[k]);
      ASSERT_NEAR(values[k], Reference(row, positions[k]), tolerance) << "x " << positions[k];
    }
    std::vector<float> f(kCount);
    std::vector<double> d(kCount);
    curve.RenderBlock(f.data(), start, dx, kCount);
    curve.RenderBlock(d.data(), start, dx, kCount);
    // A wider build fuses the periodic segments' last step (amplitude times phase plus offset),
    // which rounds apart from the scalar value by up to a few 1e-11 here.
    for (int32_t k = 0; k < kCount; ++k) {
      ASSERT_NEAR(f[k], values[k], 1e-4) << "spaced float at " << positions[k];
      ASSERT_NEAR(d[k], values[k], 1e-10) << "spaced double at " << positions[k];
    }
    curve.MapBlock(f.data(), floatPositions.data(), kCount);
    curve.MapBlock(d.data(), positions.data(), kCount);
    for (int32_t k = 0; k < kCount; ++k) {
      ASSERT_NEAR(f[k], curve.Evaluate(floatPositions[k]), 1e-4) << "float at " << positions[k];
      ASSERT_NEAR(d[k], values[k], 1e-10) << "double at " << positions[k];
    }
  }
}

// The corner modes choose their classes: mode 0 a Bezier where the tangents meet inside the
// window, mode 1 always the cubic.
TEST(ZEnvelopeCurve, CornerOfTwoLinesIsABezierThroughTheTangentsMeeting) {
  for (const int32_t mode : {0, 1}) {
    ZEnvelope envelope;
    envelope.AppendPoint(std::make_unique<ZControlPoint>(0.0, 0.0, 0.0));
    auto corner = std::make_unique<ZControlPoint>(0.5, 1.0, 0.0);
    corner->smoothX1 = 0.5;
    corner->smoothingType = mode;
    envelope.AppendPoint(std::move(corner));
    envelope.AppendPoint(std::make_unique<ZControlPoint>(1.0, 0.0, 0.0));
    envelope.Update();
    ZEnvelopeCurve curve;
    curve.Build(envelope, false, false);
    ASSERT_EQ(curve.GetSegmentCount(), 5);
    EXPECT_DOUBLE_EQ(curve.GetSegment(1).EndX, 0.375);
    EXPECT_DOUBLE_EQ(curve.GetSegment(2).EndX, 0.625);
    EXPECT_EQ(std::holds_alternative<ZBezierSegment>(curve.GetSegmentSlot(2)), mode == 0);
    EXPECT_EQ(std::holds_alternative<ZCubicSegment>(curve.GetSegmentSlot(2)), mode == 1);
    EXPECT_NEAR(curve.Evaluate(0.375), 0.75, 1e-12);
    EXPECT_NEAR(curve.Evaluate(0.5), 0.875, 1e-12);
    EXPECT_NEAR(curve.Evaluate(0.6), BezierAt(0.375, 0.75, 0.5, 1.0, 0.625, 0.75, 0.6), 1e-9);
    EXPECT_NEAR(curve.Evaluate(0.625), 0.75, 1e-12);
    // The last point is at 0 and unsmoothed: the curve is 0 from there on.
    EXPECT_DOUBLE_EQ(curve.GetZeroTail(), 1.0);
  }
}

// "Smooth 2" takes the mean of the neighbouring chords as its slopes, 0 at a point not above
// the lower neighbour; "Smooth 1" continues the slopes of the segments around it.
TEST(ZEnvelopeCurve, SmoothSegmentsTakeTheirSlopesFromTheNeighbours) {
  const double xs[] = {0.0, 0.25, 0.5, 1.0};
  const double ys[] = {0.0, 0.5, 1.0, 0.0};
  for (const int32_t type : {ZControlPoint::kSmooth1, ZControlPoint::kSmooth2}) {
    ZEnvelope envelope;
    for (int i = 0; i < 4; ++i) {
      auto point = std::make_unique<ZControlPoint>(xs[i], ys[i], 0.0);
      if (i == 1) point->type = type;
      envelope.AppendPoint(std::move(point));
    }
    envelope.Update();
    ZEnvelopeCurve curve;
    curve.Build(envelope, true, false);
    double s0;
    double s1;
    if (type == ZControlPoint::kSmooth1) {
      s0 = 2.0;   // the line before it
      s1 = -2.0;  // the line after it
    } else {
      s0 = 0.5 * ((0.5 - 0.0) / 0.25 + 2.0);
      s1 = 0.5 * ((0.0 - 1.0) / 0.5 + 2.0);
    }
    for (double x = 0.25; x < 0.5; x += 0.01)
      EXPECT_NEAR(curve.Evaluate(x), HermiteAt(0.25, 0.5, s0, 0.5, 1.0, s1, x), 1e-9) << x;
  }
}

TEST(ZEnvelopeCurve, EnvelopesOfFewerThanTwoPointsAreConstant) {
  ZEnvelope envelope;
  envelope.MinY = -1.0;
  envelope.MaxY = 3.0;
  ZEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  EXPECT_EQ(curve.GetSegmentCount(), 1);
  EXPECT_DOUBLE_EQ(curve.Evaluate(-5.0), 1.0);
  envelope.AppendPoint(std::make_unique<ZControlPoint>(0.5, 2.5, 0.0));
  envelope.Update();
  curve.Build(envelope, false, false);
  EXPECT_DOUBLE_EQ(curve.Evaluate(100.0), 2.5);
  EXPECT_DOUBLE_EQ(envelope.ValueAt(0.0), 2.5);
}

TEST(ZEnvelopeCurve, TwoPointsMakeConstantLineConstant) {
  ZEnvelope envelope;
  envelope.SetLine(0.0, 1.0);
  ZEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  ASSERT_EQ(curve.GetSegmentCount(), 3);
  EXPECT_TRUE(std::holds_alternative<ZLinearSegment>(curve.GetSegmentSlot(1)));
  EXPECT_DOUBLE_EQ(curve.Evaluate(-1.0), 0.0);
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.3), 0.3);
  EXPECT_DOUBLE_EQ(curve.Evaluate(2.0), 1.0);
  // The cursor also walks backwards.
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.25), 0.25);
  EXPECT_EQ(curve.GetCursorSegment(), 1);
}

// Build keys on (envelope, revision): unchanged, nothing happens; revision 0 always rebuilds.
TEST(ZEnvelopeCurve, RebuildsOnlyWhenTheEnvelopeChanged) {
  ZEnvelope envelope;
  envelope.SetLine(0.0, 1.0);
  ZEnvelopeCurve curve;
  EXPECT_TRUE(curve.Build(envelope, false, false));
  EXPECT_FALSE(curve.Build(envelope, false, false));
  EXPECT_TRUE(curve.Build(envelope, false, true));
  envelope.Update();
  EXPECT_TRUE(curve.Build(envelope, false, false));
  ZEnvelope other;
  other.CopyFrom(envelope);
  other.SetRevision(envelope.GetRevision());
  EXPECT_TRUE(curve.Build(other, false, false));
  other.SetRevision(0);
  EXPECT_TRUE(curve.Build(other, false, false));
  EXPECT_TRUE(curve.Build(other, false, false));
  ZEnvelopeCurve copy;
  copy.CopyFrom(curve);
  EXPECT_EQ(copy.GetSegmentCount(), curve.GetSegmentCount());
  EXPECT_DOUBLE_EQ(copy.Evaluate(0.5), 0.5);
  other.SetRevision(7);
  EXPECT_TRUE(copy.Build(other, false, false));
  curve.Clear();
  EXPECT_EQ(curve.GetSegmentCount(), 0);
  EXPECT_TRUE(curve.Build(other, false, false));
}

// A bad point type throws before anything changed: the previous curve stays whole and the next
// Build tries again, without being forced.
TEST(ZEnvelopeCurve, AnInvalidTypeLeavesThePreviousCurveAndIsRetried) {
  ZEnvelope envelope;
  envelope.SetLine(0.0, 1.0);
  ZEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  const int32_t built = curve.GetBuiltRevision();
  envelope.GetPoint(0).type = 13;
  envelope.Update();
  EXPECT_THROW(curve.Build(envelope, false, false), ZException);
  EXPECT_EQ(curve.GetBuiltRevision(), built);
  EXPECT_EQ(curve.GetSegmentCount(), 3);
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.5), 0.5);
  EXPECT_THROW(curve.Build(envelope, false, false), ZException);
  envelope.GetPoint(0).type = ZControlPoint::kStairs;
  envelope.GetPoint(0).curvature = 0.25;
  EXPECT_TRUE(curve.Build(envelope, false, false));
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.6), 0.5);
  // A type on a zero-width piece is never read.
  envelope.GetPoint(0).type = -4;
  envelope.GetPoint(1).x = 0.0;
  envelope.GetPoint(1).flags = ZControlPoint::kDefaultFlags;
  envelope.BumpRevision();
  EXPECT_TRUE(curve.Build(envelope, true, false));
}

TEST(ZEnvelopeCurve, CachedCopiesDriveTheRenderUnlessLivePointsAreAsked) {
  ZEnvelope envelope;
  envelope.SetLine(0.0, 1.0);
  envelope.AddPoint(0.5, 0.5, ZControlPoint::kMode2, 0.0);
  envelope.Update();
  envelope.SetFlags(envelope.GetFlags() | ZEnvelope::kBoundToParameters);
  // A parameter moves the middle point through its copy.
  envelope.GetCachedPoint(1).x = 0.25;
  envelope.GetCachedPoint(1).y = 1.0;
  envelope.BumpRevision();
  ZEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.25), 1.0);
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).x, 0.5);
  curve.Build(envelope, true, true);
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.25), 0.25);
}

TEST(ZEnvelopeCurve, TheLockIsTakenSharedAndItsFailureChangesNothing) {
  class RefusingLock final : public ZLockable {
   public:
    bool Lock(bool, bool exclusive, bool) override {
      sharedSeen = !exclusive;
      return open;
    }
    void Unlock(bool) override {}
    bool open = true;
    bool sharedSeen = false;
  } lock;
  ZEnvelope envelope;
  envelope.SetLock(&lock);
  envelope.SetLine(0.0, 1.0);
  ZEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  EXPECT_TRUE(lock.sharedSeen);
  lock.open = false;
  envelope.Update();
  EXPECT_THROW(curve.Build(envelope, false, false), ZException);
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.5), 0.5);
}

TEST(ZEnvelopeCurve, BlockRenderingCrossesSegmentsAndSurvivesOddSteps) {
  ZEnvelope envelope;
  envelope.SetLine(0.0, 1.0);
  ZEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  float out[4];
  curve.RenderBlock(out, -1.0, 1.0, 4);  // one sample per segment and one past the end
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0, 0, 1, 1}));
  curve.RenderBlock(out, 0.5, 0.0, 4);
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
  curve.RenderBlock(out, 2.0, -1.0, 4);  // backwards: one segment's fill for the whole block
  EXPECT_EQ(out[0], 1.0f);
  double nan = std::numeric_limits<double>::quiet_NaN();
  double mapped[2] = {nan, 0.5};
  curve.MapBlock(mapped, mapped, 2);
  EXPECT_DOUBLE_EQ(mapped[1], 0.5);
}

// Samples several segments apart, so a run's segment lies segments past the last run's, from
// a cursor left before, inside and past the block: each sample comes from its own segment, and
// the cursor ends in the last sample's.
TEST(ZEnvelopeCurve, ABlockSkippingSegmentsTakesEachSampleFromItsOwn) {
  ZEnvelope envelope;
  for (int32_t i = 0; i <= 60; ++i)
    envelope.AppendPoint(std::make_unique<ZControlPoint>(i / 60.0, (i * 7 % 11) / 10.0, 0.0));
  envelope.Update();
  constexpr int32_t kCount = 25;
  const double x0 = -0.02, dx = 0.043;
  for (const double before : {-1.0, 0.5, 2.0}) {
    SCOPED_TRACE(before);
    ZEnvelopeCurve curve, twin;
    ASSERT_TRUE(curve.Build(envelope, false, false));
    ASSERT_TRUE(twin.Build(envelope, false, false));
    curve.Evaluate(before);
    double out[kCount];
    curve.RenderBlock(out, x0, dx, kCount);
    for (int32_t k = 0; k < kCount; ++k)
      ASSERT_NEAR(out[k], twin.Evaluate(x0 + k * dx), 1e-12) << "sample " << k;
    EXPECT_EQ(curve.GetCursorSegment(), twin.GetCursorSegment());
  }
}

// Mapped values in runs that end anywhere in a block (long runs, a run of one, a value out on
// either side, a segment's end itself): each value has the bits that mapping it alone gives.
TEST(ZEnvelopeCurve, AMappedBlockGivesEachValueItsOwnSegmentsBits) {
  ZEnvelope envelope;
  for (int32_t i = 0; i <= 6; ++i)
    envelope.AppendPoint(std::make_unique<ZControlPoint>(i / 6.0, (i * 5 % 7) / 6.0, 0.0));
  envelope.Update();
  ZEnvelopeCurve curve;
  ASSERT_TRUE(curve.Build(envelope, false, false));
  std::vector<double> in;
  for (int32_t k = 0; k < 40; ++k) in.push_back(0.1 + k * 1e-4);  // one segment, groups and tail
  in.push_back(0.9);                                               // a run of one
  for (int32_t k = 0; k < 11; ++k) in.push_back(0.2 + k * 1e-3);   // back, ending mid-group
  for (const double x : {-0.5, 1.5, 0.5, 2.0 / 6.0, 0.3}) in.push_back(x);
  for (int32_t k = 0; k < 17; ++k) in.push_back(k % 5 == 4 ? 0.7 : 0.35);
  std::vector<double> out(in.size());
  curve.MapBlock(out.data(), in.data(), static_cast<int32_t>(in.size()));
  for (size_t k = 0; k < in.size(); ++k) {
    double alone = 0.0;
    curve.MapBlock(&alone, &in[k], 1);
    ASSERT_EQ(out[k], alone) << "value " << k << " at " << in[k];
  }
}

}  // namespace

namespace {

// count points rising from (0, 0) to (1, 1), every other one a "Smooth" point and every point
// with rounded corners: the most segments and records a build can make.
void FillRising(ZEnvelope& envelope, int32_t count) {
  envelope.RemoveAllPoints();
  for (int32_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i) / (count - 1);
    const int32_t type = i % 2 == 0 ? ZControlPoint::kSmooth1 : ZControlPoint::kMode1;
    envelope.AddPoint(x, x * x, type, 0.3);
    envelope.GetPoint(i).smoothX1 = 0.5;
    envelope.GetPoint(i).smoothX2 = 0.5;
  }
  envelope.BumpRevision();
}

// The audio path renders into storage sized beforehand and never grows it: an envelope larger
// than the reservation keeps the previous curve until the editing side reserves again.
TEST(ZEnvelopeCurve, ReservedBuildsRenderWithoutAllocatingAndRefuseToGrow) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  ZEnvelope envelope;
  FillRising(envelope, 40);
  ZEnvelopeCurve reference;
  reference.Build(envelope, false, false);
  ZEnvelopeCurve curve;
  curve.Reserve(40);
  {
    const ZAllocationCounter counter;
    const bool built = curve.BuildReserved(envelope, false);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_TRUE(built);
  }
  ASSERT_EQ(curve.GetSegmentCount(), reference.GetSegmentCount());
  for (double x = 0.0; x <= 1.0; x += 0.01)
    EXPECT_DOUBLE_EQ(curve.Evaluate(x), reference.Evaluate(x));
  FillRising(envelope, 41);
  EXPECT_FALSE(curve.BuildReserved(envelope, false));
  EXPECT_EQ(curve.GetSegmentCount(), reference.GetSegmentCount());
  curve.Reserve(envelope.GetPointCount());
  EXPECT_TRUE(curve.BuildReserved(envelope, false));
  // The unreserved form sizes itself.
  ZEnvelopeCurve grown;
  EXPECT_TRUE(grown.Build(envelope, false, false));
  EXPECT_GE(grown.GetReservedPoints(), 41);
}

// Inside an audio block a curve never grows: one whose envelope outgrew it keeps its last build
// and asks for room; once the service has made it (as its tick does), the next block takes it
// without allocating, and the storage it gave back is freed off the audio thread.
TEST(ZEnvelopeCurve, AnOutgrownCurveInABlockWaitsForTheRoomServiceWithoutAllocating) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  ZEnvelope envelope;
  FillRising(envelope, 8);
  ZEnvelopeCurve curve;
  ASSERT_TRUE(curve.Build(envelope, false, false));
  const int32_t lastSegments = curve.GetSegmentCount();
  const double lastValue = curve.Evaluate(0.5);
  FillRising(envelope, 40);
  ZEnvelopeCurve reference;
  reference.Build(envelope, false, false);
  const auto buildInBlock = [&] {
    const ZAudioThreadScope block;
    const ZAllocationCounter counter;
    const bool built = curve.Build(envelope, false, false);
    EXPECT_EQ(counter.Count(), 0);
    return built;
  };
  EXPECT_FALSE(buildInBlock());
  EXPECT_EQ(curve.GetSegmentCount(), lastSegments);
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.5), lastValue);
  ZCurveRoomService::Instance().Serve();
  EXPECT_TRUE(buildInBlock());
  EXPECT_GE(curve.GetReservedPoints(), 40);
  ASSERT_EQ(curve.GetSegmentCount(), reference.GetSegmentCount());
  for (double x = 0.0; x <= 1.0; x += 0.01)
    EXPECT_DOUBLE_EQ(curve.Evaluate(x), reference.Evaluate(x));
  ZCurveRoomService::Instance().Serve();
}

// A tick that falls inside an offline block offers no room, so a render's curves take room only
// at the block boundary where the render serves it, however the timer's ticks fall.
TEST(ZEnvelopeCurve, TicksOfferNoRoomWhileAnOfflineBlockRuns) {
  ZEnvelope envelope;
  FillRising(envelope, 8);
  ZEnvelopeCurve curve;
  ASSERT_TRUE(curve.Build(envelope, false, false));
  FillRising(envelope, 40);
  const auto buildInBlock = [&] {
    const ZAudioThreadScope block;
    return curve.Build(envelope, false, false);
  };
  ZCurveRoomService& service = ZCurveRoomService::Instance();
  {
    const ZCurveRoomService::OfflineBlock offline;
    EXPECT_FALSE(buildInBlock());
    service.ServeTick();
    EXPECT_FALSE(buildInBlock());
  }
  service.ServeTick();
  EXPECT_TRUE(buildInBlock());
  service.Serve();
}

// Curves of short-lived objects come and go: the last one leaving does not stop the timer (and
// end its thread) at once, and the next one finds it running.
TEST(ZEnvelopeCurve, TheRoomTimerOutlivesAShortLivedCurve) {
  ZCurveRoomService& service = ZCurveRoomService::Instance();
  for (int round = 0; round < 3; ++round) {
    { const ZEnvelopeCurve passing; }
    EXPECT_TRUE(service.IsTicking()) << round;
  }
}

// An audio block that finds the envelope's lock busy (an editor holds it) keeps the curve it has,
// and the next block with the lock free renders the edit.
TEST(ZEnvelopeCurveThreads, ABlockKeepsTheCurveWhileTheEnvelopeIsLocked) {
  ZCriticalSection lock;
  ZEnvelope envelope;
  FillRising(envelope, 8);
  envelope.SetLock(&lock);
  ZEnvelopeCurve curve;
  curve.Reserve(8);
  ASSERT_TRUE(curve.BuildReserved(envelope, false));
  const int32_t built = curve.GetBuiltRevision();
  const double x = 4.0 / 7.0;
  const double before = curve.Evaluate(x);
  envelope.GetPoint(4).y = 0.0;
  envelope.BumpRevision();
  bool reserved = true;
  bool grown = true;
  EXPECT_TRUE(RunBlockWhileHeld(lock, [&] {
    reserved = curve.BuildReserved(envelope, false);
    grown = curve.Build(envelope, false, false);
  }));
  EXPECT_FALSE(reserved);
  EXPECT_FALSE(grown);
  EXPECT_EQ(curve.GetBuiltRevision(), built);
  EXPECT_EQ(curve.Evaluate(x), before);
  EXPECT_TRUE(curve.BuildReserved(envelope, false));
  ZEnvelopeCurve edited;
  edited.Build(envelope, false, false);
  EXPECT_NE(curve.Evaluate(x), before);
  EXPECT_EQ(curve.Evaluate(x), edited.Evaluate(x));
}

// A parameter that moves cached point 31 past live point 32 must still get the points sorted.
TEST(ZEnvelopeCurve, TheLastCachedPointIsOrderedAgainstTheFirstLivePoint) {
  ZEnvelope envelope;
  envelope.RemoveAllPoints();
  for (int32_t i = 0; i < 34; ++i)
    envelope.AddPoint(i / 33.0, i / 33.0, ZControlPoint::kMode1, 0.0);
  envelope.Update();
  envelope.SetFlags(envelope.GetFlags() | ZEnvelope::kBoundToParameters);
  envelope.GetCachedPoint(31).x = 32.5 / 33.0;
  envelope.BumpRevision();
  ZEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  const std::vector<ZControlPoint>& points = curve.GetPoints();
  for (size_t i = 1; i < points.size(); ++i) EXPECT_LE(points[i - 1].x, points[i].x) << i;
  EXPECT_DOUBLE_EQ(points[32].x, 32.5 / 33.0);
}

}  // namespace

TEST(ZEnvelopeCurve, RoundedCornersStandBetweenTheirSegments) {
  // Every point rounds its corner: the segments' ends must still run left to right, each corner
  // right after the segment it shortened.
  ZEnvelope envelope;
  FillRising(envelope, 12);
  ZEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  ASSERT_GT(curve.GetSegmentCount(), 13);
  for (int32_t i = 1; i < curve.GetSegmentCount(); ++i)
    EXPECT_LE(curve.GetSegment(i - 1).EndX, curve.GetSegment(i).EndX) << i;
  for (double x = 0.0; x <= 1.0; x += 0.01) EXPECT_TRUE(std::isfinite(curve.Evaluate(x))) << x;
}
