#include "draw/ZColorBytes.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(ZColorBytes, ScaleToMaxMovesTheLargestChannelAndKeepsAlpha) {
  struct Case {
    uint32_t color;
    uint32_t target;
    uint32_t expected;
  };
  const Case cases[] = {
      {0x80402010u, 0x20u, 0x80201008u},  // halved in proportion
      {0xFF804000u, 0xFFu, 0xFFFF7F00u},  // raised, rounded down
      {0x40000000u, 0x20u, 0x40202020u},  // black becomes the target grey
      {0x00102030u, 0x30u, 0x00102030u},  // already there
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZColorBytes::ScaleToMax(c.color, c.target), c.expected) << std::hex << c.color;
  }
}

TEST(ZColorBytes, ScaleChannelsSaturatesEachChannel) {
  EXPECT_EQ(ZColorBytes::ScaleChannels(0x12FF8001u, 3, 2), 0x12FFC001u);
  EXPECT_EQ(ZColorBytes::ScaleChannels(0xFFFFFFFFu, 3, 5), 0xFF999999u);
}

TEST(ZColorBytes, ContrastInversionAndGradientPartnerMoveTheLargestChannel) {
  struct Case {
    uint32_t color;
    uint32_t contrast;
    uint32_t inverted;
    uint32_t partner;  // of step 0x30
  };
  const Case cases[] = {
      {0x80402010u, 0x80FF7F3Fu, 0x80BF5F2Fu, 0x8070381Cu},  // dark: brightened
      {0x7F804020u, 0x7F000000u, 0x7F7F3F1Fu, 0x7F502814u},  // light from 128: black, darkened
      {0x40000000u, 0x40FFFFFFu, 0x40FFFFFFu, 0x40303030u},  // black: white, a grey
      {0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFFCFCFCFu},  // white
      {0x007F0000u, 0x00FF0000u, 0x00800000u, 0x00AF0000u},  // just below the middle
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZColorBytes::ContrastColor(c.color), c.contrast) << std::hex << c.color;
    EXPECT_EQ(ZColorBytes::InvertValue(c.color), c.inverted) << std::hex << c.color;
    EXPECT_EQ(ZColorBytes::GradientPartner(c.color, 0x30), c.partner) << std::hex << c.color;
  }
  // The moved channel stays within a byte.
  EXPECT_EQ(ZColorBytes::GradientPartner(0xFFF0F0F0u, 0x400), 0xFF000000u);
  EXPECT_EQ(ZColorBytes::GradientPartner(0xFF101010u, 0x400), 0xFFFFFFFFu);
}

TEST(ZColorBytes, BlackOrWhiteOnFollowsTheWeightedBrightness) {
  // Green weighs most and blue least: equal channel values fall either side of the middle.
  EXPECT_EQ(ZColorBytes::BlackOrWhiteOn(0x8000FF00u), 0x80000000u);
  EXPECT_EQ(ZColorBytes::BlackOrWhiteOn(0x800000FFu), 0x80FFFFFFu);
  // The weights sum to just under one: grey 128 is still dark, grey 129 light.
  EXPECT_EQ(ZColorBytes::BlackOrWhiteOn(0x12818181u), 0x12000000u);
  EXPECT_EQ(ZColorBytes::BlackOrWhiteOn(0x34808080u), 0x34FFFFFFu);
}
