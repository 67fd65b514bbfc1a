#include "widgets/editors/ZColorBytes.h"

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
