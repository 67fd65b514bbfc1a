#include "dsp/ZGraphFrequencyRange.h"

#include <gtest/gtest.h>

#include "dsp/eq/EqBandDynamics.h"

namespace {

TEST(ZGraphFrequencyRange, TwentyHertzAndTwentyKilohertzAreTheAxisEnds) {
  EXPECT_DOUBLE_EQ(ZGraphFrequencyRange::kLowest, std::log10(20.0));
  EXPECT_DOUBLE_EQ(ZGraphFrequencyRange::kHighest, std::log10(20000.0));
  EXPECT_DOUBLE_EQ(ZGraphFrequencyRange::ToAxis(20.0, 10.0, 310.0), 10.0);
  EXPECT_DOUBLE_EQ(ZGraphFrequencyRange::ToAxis(20000.0, 10.0, 310.0), 310.0);
  // Three decades over 300 pixels: 200 Hz a third of the way.
  EXPECT_DOUBLE_EQ(ZGraphFrequencyRange::ToAxis(200.0, 10.0, 310.0), 110.0);
  EXPECT_EQ(EqBandDynamics::kLog20Hz, ZGraphFrequencyRange::kLowest);
  EXPECT_EQ(EqBandDynamics::kLog20kHz, ZGraphFrequencyRange::kHighest);
}

}  // namespace
