#include "dsp/blocks/ZPitchCorrector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ZPitchCorrector, FullDepthAndSpeedLandOnTheNearestEnabledNote) {
  ZPitchCorrector c;
  c.Speed = 1.0;
  c.Depth = 1.0;
  c.SampleRate = 48000.0;
  c.Update();
  // The correction ramps in from the target's first block.
  EXPECT_DOUBLE_EQ(c.Process(62.3, 480), 62.3);
  EXPECT_DOUBLE_EQ(c.Process(62.3, 480), 62.0);
  // Only C and G: 62.3 lies nearest to C (60), 66 to G (67).
  c.EnabledNotes.fill(false);
  c.EnabledNotes[0] = c.EnabledNotes[7] = true;
  c.Process(62.3, 480);
  EXPECT_DOUBLE_EQ(c.GetTargetNote(), 60.0);
  EXPECT_DOUBLE_EQ(c.Process(62.3, 480), 60.0);
  c.Process(66.0, 480);
  EXPECT_DOUBLE_EQ(c.GetTargetNote(), 67.0);
  // No enabled note: unchanged.
  c.EnabledNotes.fill(false);
  EXPECT_DOUBLE_EQ(c.Process(61.4, 480), 61.4);
}

TEST(ZPitchCorrector, PartialDepthFollowsTheDeviationWithItsTimeConstant) {
  ZPitchCorrector c;
  c.Speed = 1.0;
  c.Depth = 0.5;
  c.SampleRate = 48000.0;
  c.Update();
  c.Process(60.4, 480);
  // Time constant 0.5^4 x 48000 = 3000 samples: the deviation has grown to 0.4 (1 - e^-0.32).
  const double deviation = 0.4 * (1.0 - std::exp(-480.0 / 3000.0)) * std::exp(-480.0 / 3000.0) +
                           0.4 * (1.0 - std::exp(-480.0 / 3000.0));
  EXPECT_NEAR(c.Process(60.4, 480), 60.4 - deviation, 1e-12);
}

}  // namespace
