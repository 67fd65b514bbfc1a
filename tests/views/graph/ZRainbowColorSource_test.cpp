#include "views/graph/ZRainbowColorSource.h"

#include <gtest/gtest.h>

namespace {

uint32_t At(const ZRainbowColorSource& source, float x) {
  uint32_t color = 0;
  return source.GetFirstColor(color, x);
}

TEST(ZRainbowColorSource, StopsSitAtNinthsAndColoursBetweenMixInSteps) {
  const ZRainbowColorSource rainbow(1.0f, 1.0f, 0xFF123456);
  EXPECT_TRUE(rainbow.IsSingleColor());
  for (size_t i = 0; i < 9; ++i)
    EXPECT_EQ(At(rainbow, static_cast<float>(i) / 9.0f), ZRainbowColorSource::kRainbow[i]) << i;
  for (float x : {8.0f / 9.0f, 0.95f, 1.0f, 3.0f})
    EXPECT_EQ(At(rainbow, x), ZRainbowColorSource::kRainbow[8]) << x;
  EXPECT_EQ(At(rainbow, -0.5f), ZRainbowColorSource::kRainbow[0]);
  // 0.5: a = 4.5, f = 128 between stops 4 and 5.
  EXPECT_EQ(At(rainbow, 0.5f), 0xFE0CC993u);
  uint32_t single = 0;
  EXPECT_EQ(rainbow.GetSecondColor(single, 0.5f), 0xFF123456u);
}

TEST(ZRainbowColorSource, AlphaComesFromTheOpacityAndScalesOnTheStopsOnly) {
  ZRainbowColorSource rainbow(1.0f, 1.0f, 0xFF123456);
  rainbow.ScaleAlpha(0.5f);
  for (uint32_t stop : rainbow.Stops) EXPECT_EQ(stop >> 24, 127u);
  uint32_t single = 0;
  EXPECT_EQ(rainbow.GetSecondColor(single, 0.0f), 0xFF123456u);
  ZRainbowColorSource faint(0.5f, 0.4f, 0);
  EXPECT_EQ(faint.Stops[3], 0x33FFE600u);  // 0.5 x 255 x 0.4 = 51
  ZRainbowColorSource dim(200.0f / 255.0f, 1.0f, 0);
  dim.ScaleAlpha(2.0f);
  EXPECT_EQ(dim.Stops[0] >> 24, 255u);
}

}  // namespace
