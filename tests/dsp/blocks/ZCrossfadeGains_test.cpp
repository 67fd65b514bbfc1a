#include "dsp/blocks/ZCrossfadeGains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/dsp/blocks/ZCrossfadeReference.h"

namespace {

TEST(ZCrossfadeGains, EveryLawMatchesItsFormulaAndItsEnds) {
  for (int32_t mode = 0; mode < kCrossfadeModeCount; ++mode) {
    for (int32_t k = 0; k <= 40; ++k) {
      const double x = k / 40.0;
      float s = -1.0f, m = -1.0f;
      GetCrossfadeGains(mode, x, &s, &m);
      const auto [rs, rm] = CrossfadeReference(mode, x);
      ASSERT_NEAR(s, rs, 1e-6) << mode << " at " << x;
      ASSERT_NEAR(m, rm, 1e-6) << mode << " at " << x;
      float rampS = 0.0f, rampM = 0.0f;
      ComputeCrossfadeRampGains(mode, x, 0.0, &rampS, &rampM, 1);
      ASSERT_NEAR(rampS, rs, 2e-6) << mode << " at " << x;
      ASSERT_NEAR(rampM, rm, 2e-6) << mode << " at " << x;
    }
  }
  // The tabled points: 0.5 in every law, "Cut" at 0.1, "Fade smooth" at 0.25.
  const float half[][2] = {{0.25f, 0.25f}, {0.5f, 0.5f}, {0.70710678f, 0.70710678f},
                           {1, 1},         {1, 1},       {1, 1},
                           {1, 1},         {1, 1}};
  for (int32_t mode = 0; mode < kCrossfadeModeCount; ++mode) {
    float s = 0, m = 0;
    GetCrossfadeGains(mode, 0.5, &s, &m);
    EXPECT_NEAR(s, half[mode][0], 1e-6) << mode;
    EXPECT_NEAR(m, half[mode][1], 1e-6) << mode;
  }
  float s = 0, m = 0;
  GetCrossfadeGains(6, 0.1, &s, &m);
  EXPECT_NEAR(s, std::sin(0.2 * std::numbers::pi), 1e-6);
  EXPECT_EQ(m, 1.0f);
  GetCrossfadeGains(5, 0.25, &s, &m);
  EXPECT_NEAR(s, 0.5, 1e-6);
  EXPECT_EQ(m, 1.0f);
  // Unknown modes write nothing.
  s = m = 7.0f;
  GetCrossfadeGains(8, 0.5, &s, &m);
  EXPECT_EQ(s, 7.0f);
  EXPECT_EQ(m, 7.0f);
}

}  // namespace
