#include "dsp/dynamics/ZGainCurveLookup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dsp/curves/ZControlPoint.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"

TEST(ZGainCurveLookup, WalksTheSegmentsFromTheOneUsedLast) {
  // Three straight segments: slope 2 up to 0.25, then 0.4 up to 0.75, then 0.2.
  ZEnvelope transfer;
  transfer.AddPoint(0.0, 0.0, ZControlPoint::kMode2, 0.0);
  transfer.AddPoint(0.25, 0.5, ZControlPoint::kMode2, 0.0);
  transfer.AddPoint(0.75, 0.7, ZControlPoint::kMode2, 0.0);
  transfer.AddPoint(1.0, 0.75, ZControlPoint::kMode2, 0.0);
  ZEnvelopeCurve curve;
  curve.Build(transfer, true, false);
  // Below its first point and from its last point on the curve holds segments of its own.
  ASSERT_EQ(curve.GetSegmentCount(), 5);
  ASSERT_EQ(curve.GetSegment(1).EndX, 0.25);

  EXPECT_NEAR(ZGainCurveLookup::Gain(curve, 0.5), 0.6 / 0.5, 1e-12);
  EXPECT_EQ(curve.GetCursorSegment(), 2);
  EXPECT_EQ(ZGainCurveLookup::Gain(curve, 0.5), ZGainCurveLookup::Gain(curve, 0.5));
  EXPECT_EQ(curve.GetCursorSegment(), 2);
  // A level at a segment's end belongs to the next segment.
  ZGainCurveLookup::Gain(curve, 0.75);
  EXPECT_EQ(curve.GetCursorSegment(), 3);
  // A jump from the top segment to below the first segment's end.
  EXPECT_NEAR(ZGainCurveLookup::Gain(curve, 0.9), (0.7 + 0.2 * 0.15) / 0.9, 1e-12);
  EXPECT_NEAR(ZGainCurveLookup::Gain(curve, 0.1), 2.0, 1e-12);
  EXPECT_EQ(curve.GetCursorSegment(), 1);
  // Level 0 (and NaN) reads the gain at the curve's start instead of dividing by zero.
  for (const double x : {0.0, -1.0, 1e-40, std::nan("")}) {
    ZGainCurveLookup::Gain(curve, 0.9);
    EXPECT_NEAR(ZGainCurveLookup::Gain(curve, x), 2.0, 1e-9) << x;
    EXPECT_EQ(curve.GetCursorSegment(), 1);
  }
}
