// Point curves: their sort and their single values, which a re-setup takes on the audio thread.

#include "dsp/dynamics/ZPointCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "dsp/dynamics/ZRenderedCurve.h"
#include "tests/core/ZAllocationCounter.h"

namespace {

constexpr uint8_t kBothFixed = ZCurvePoint::kXFixed | ZCurvePoint::kYFixed;

// Points on a coarse grid of x, some nudged by less than the sort's tolerance, with random
// flags and corner rounding up to beyond the room on either side.
ZPointCurve RandomCurve(std::mt19937& random, int32_t count) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  ZPointCurve curve;
  for (int32_t i = 0; i < count; ++i) {
    ZCurvePoint point;
    point.x = std::floor(unit(random) * 8.0) * 0.125 + (unit(random) < 0.3 ? 5e-11 : 0.0);
    point.y = unit(random);
    point.flags = static_cast<uint8_t>(random());
    point.smoothingX1 = unit(random) < 0.5 ? 1.5 * unit(random) : 0.0;
    point.smoothingX2 = unit(random);
    curve.Append(point);
  }
  return curve;
}

TEST(ZPointCurve, SortPointsMatchesAStableSortByXWithBothFixedPointsFirst) {
  const uint32_t seed = 20261218;
  std::mt19937 random(seed);
  const auto before = [](const ZCurvePoint& a, const ZCurvePoint& b) {
    if (a.x < b.x - 1e-10) return true;
    if (a.x > b.x + 1e-10) return false;
    return (a.flags & kBothFixed) == kBothFixed && (b.flags & kBothFixed) != kBothFixed;
  };
  for (int32_t trial = 0; trial < 400; ++trial) {
    ZPointCurve curve = RandomCurve(random, trial % 40);
    // The tag travels in y.
    for (int32_t i = 0; i < curve.Count(); ++i) curve[i].y = i;
    std::vector<ZCurvePoint> expected;
    for (int32_t i = 0; i < curve.Count(); ++i) expected.push_back(curve[i]);
    std::stable_sort(expected.begin(), expected.end(), before);
    {
      const ZAllocationCounter counter;
      curve.SortPoints();
      EXPECT_EQ(counter.Count(), 0);
    }
    for (int32_t i = 0; i < curve.Count(); ++i)
      ASSERT_EQ(curve[i].y, expected[static_cast<size_t>(i)].y)
          << "trial " << trial << " at " << i << " seed " << seed;
  }
}

TEST(ZPointCurve, ValueAtIsTheValueOfAFreshRenderAndAllocatesNothing) {
  const uint32_t seed = 1812;
  std::mt19937 random(seed);
  for (int32_t trial = 0; trial < 300; ++trial) {
    ZPointCurve curve = RandomCurve(random, trial % 12);
    curve.SetRangeY(0.25, 2.0);
    curve.SortPoints();
    for (double x = -0.2; x <= 1.2; x += 0.0037) {
      ZRenderedCurve rendered;
      rendered.Build(curve, true);
      const double expected = rendered.Value(x);
      double value = 0.0;
      {
        const ZAllocationCounter counter;
        value = curve.ValueAt(x);
        EXPECT_EQ(counter.Count(), 0);
      }
      ASSERT_EQ(value, expected) << "trial " << trial << " at " << x << " seed " << seed;
    }
  }
}

}  // namespace
