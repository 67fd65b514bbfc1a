#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/blend/ZBlendDispatch.h"
#include "draw/blend/ZBlendPixel.h"
#include "tests/draw/ZBlendTestPixels.h"

using blendtest::Grey;
using blendtest::Px;
namespace M = ZBlendModes;

namespace {

// The colour operation of a mode at one pixel, or false for a mode without one.
bool ColourOperation(ZBlendMode mode, uint32_t& pixel, uint32_t color, uint32_t coverage) {
  ZBitmap target(ZSize{1, 1});
  target.Pixels()[0] = pixel;
  bool ran = false;
  ZWithBlendMode(mode, [&](auto m) {
    if constexpr (m != M::Copy) {
      BlendPixel<m>(color, target, 0, 0, coverage);
      ran = true;
    }
  });
  pixel = target.Pixels()[0];
  return ran;
}

uint32_t BitBltOnePixel(ZBlendMode mode, uint32_t pixel, uint32_t source, uint8_t alpha) {
  ZBitmap target(ZSize{1, 1});
  ZBitmap src(ZSize{1, 1});
  target.Pixels()[0] = pixel;
  src.Pixels()[0] = source;
  ZDrawerToZBitmap drawer(&target);
  drawer.BitBlt(ZRect{0, 0, 0, 0}, src, ZPoint{0, 0}, alpha, mode);
  return target.Pixels()[0];
}

struct Worked {
  ZBlendMode mode;
  uint32_t destination;
  uint32_t paint;   // the colour, or the source pixel of a blit
  uint32_t weight;  // coverage, or the blit's alpha
  uint32_t expected;
};

// Paint alpha 255 with weight w, or paint alpha A with weight 255, both give a = w or A.
const Worked kWorked[] = {
    // AlphaBlend: exact at 255, one step lost below, nothing at 1.
    {M::AlphaBlend, Grey(77, 100), Grey(255, 200), 255, Grey(77, 200)},
    {M::AlphaBlend, Grey(77, 100), Grey(254, 200), 255, Grey(77, 198)},
    {M::AlphaBlend, Grey(77, 100), Grey(255, 200), 128, Grey(77, 149)},
    {M::AlphaBlend, Grey(77, 100), Grey(255, 200), 1, Grey(77, 100)},
    {M::AlphaBlend, Grey(255, 255), Grey(255, 255), 254, Grey(255, 254)},
    // Combine: 127/255 -> 254 and 128/255 -> 255 among others.
    {M::Combine, Px(255, 100, 200, 127), Px(255, 200, 100, 255), 255, Px(255, 156, 188, 254)},
    {M::Combine, Px(255, 128, 255, 128), Px(255, 255, 0, 0), 255, Px(255, 255, 254, 0)},
    {M::Modulate, Px(255, 255, 128, 0), Px(255, 255, 128, 77), 255, Px(255, 255, 64, 0)},
    {M::Screen, Px(255, 128, 0, 255), Px(255, 128, 0, 0), 255, Px(255, 192, 0, 255)},
    {M::ModulateScreen, Px(255, 0, 255, 128), Grey(255, 200), 255, Px(255, 0, 255, 163)},
    {M::ModulateScreen, Px(255, 0, 255, 0), Grey(255, 128), 255, Px(255, 0, 255, 0)},
    {M::ScreenModulate, Px(255, 0, 255, 128), Grey(255, 200), 255, Px(255, 200, 200, 163)},
    {M::ScreenModulate, Px(255, 0, 255, 0), Grey(255, 128), 255, Px(255, 128, 128, 128)},
    {M::Difference, Px(255, 100, 200, 50), Px(255, 150, 100, 50), 255, Px(255, 50, 0, 0)},
    {M::Difference, Px(255, 150, 100, 0), Px(255, 100, 150, 0), 255, Px(255, 0, 50, 0)},
    {M::IncContrast, Px(255, 200, 100, 128), Grey(255, 0), 255, Px(255, 255, 0, 144)},
    {M::IncContrast, Px(255, 127, 255, 0), Grey(255, 0), 255, Px(255, 127, 255, 0)},
    {M::IncContrast, Grey(255, 200), Grey(255, 255), 255, Grey(255, 200)},
    {M::DecContrast, Px(255, 200, 50, 0), Grey(255, 128), 255, Px(255, 163, 89, 64)},
    {M::DecContrast, Px(255, 255, 128, 7), Px(255, 128, 128, 255), 255, Px(255, 191, 127, 7)},
    {M::DecContrast, Px(255, 0, 90, 255), Grey(255, 0), 255, Grey(255, 127)},
    {M::LightenByContrast, Px(255, 0, 100, 200), Grey(255, 255), 255, Grey(255, 255)},
    {M::LightenByContrast, Px(255, 100, 64, 0), Grey(255, 128), 255, Px(255, 200, 128, 0)},
    {M::DarkenByContrast, Px(255, 0, 100, 200), Grey(255, 0), 255, Grey(255, 0)},
    {M::DarkenByContrast, Px(255, 200, 100, 255), Grey(255, 127), 255, Px(255, 144, 0, 255)},
    {M::DarkenByContrast, Grey(255, 192), Grey(255, 128), 255, Grey(255, 129)},
    {M::Add, Px(255, 250, 10, 0), Grey(255, 100), 128, Px(255, 255, 60, 50)},
    {M::Add, Grey(255, 10), Grey(255, 255), 255, Grey(255, 255)},
    {M::Add, Grey(255, 10), Grey(255, 255), 0, Grey(255, 10)},
    {M::Subtract, Px(255, 250, 10, 0), Grey(255, 100), 128, Px(255, 200, 0, 0)},
    {M::Subtract, Grey(255, 10), Grey(255, 255), 255, Grey(255, 0)},
    {M::Lighten, Px(255, 0, 50, 100), Px(255, 200, 0, 0), 255, Px(255, 0, 127, 255)},
    {M::Lighten, Grey(255, 0), Px(255, 0, 200, 0), 255, Grey(255, 200)},
    {M::Lighten, Grey(40, 0), Grey(255, 99), 128, Grey(40, 50)},
    {M::Darken, Px(255, 0, 50, 100), Grey(255, 0), 128, Grey(255, 0)},
    {M::Darken, Px(255, 0, 50, 100), Grey(255, 255), 128, Px(255, 0, 50, 100)},
    {M::Darken, Px(255, 0, 50, 100), Grey(255, 255), 255, Px(255, 0, 50, 100)},
    {M::Overlay, Px(0, 1, 2, 3), Px(255, 100, 110, 120), 77, Px(77, 100, 110, 120)},
    {M::Overlay, Px(200, 30, 20, 10), Px(255, 120, 110, 100), 77, Px(255, 56, 46, 37)},
    {M::Overlay, Px(200, 30, 20, 10), Px(255, 120, 110, 100), 100, Px(255, 65, 55, 45)},
    {M::Overlay, Px(20, 30, 20, 10), Grey(255, 30), 30, Px(50, 29, 21, 12)},
    {M::Overlay, Px(0, 1, 2, 3), Px(0, 100, 110, 120), 255, Px(0, 100, 110, 120)},
    {M::Average, Px(0, 1, 2, 3), Px(0, 100, 110, 120), 255, Px(0, 100, 110, 120)},
    {M::Average, Px(9, 100, 50, 0), Px(255, 200, 50, 255), 255, Px(9, 150, 50, 127)},
    {M::Invert, Px(255, 0, 100, 255), Px(255, 12, 34, 56), 255, Px(255, 255, 155, 0)},
    {M::Color, Px(255, 200, 0, 0), Px(255, 0, 0, 255), 255, Px(255, 0, 2, 200)},
    {M::CopyS, Px(255, 11, 0, 234), Px(255, 11, 0, 234), 255, Px(255, 1, 0, 234)},
    {M::CopyV, Px(255, 11, 0, 234), Px(255, 11, 0, 234), 255, Px(255, 1, 0, 234)},
    {M::CopyS, Px(255, 200, 100, 100), Grey(255, 77), 255, Grey(255, 200)},
    {M::CopyV, Px(255, 200, 0, 0), Grey(255, 100), 255, Px(255, 100, 0, 0)},
    // A colour alpha of 0 leaves mixed modes alone.
    {M::Screen, Px(255, 1, 2, 3), Grey(0, 200), 255, Px(255, 1, 2, 3)},
    // Modes outside 1..26 paint nothing.
    {M::None, Grey(255, 9), Grey(255, 200), 255, Grey(255, 9)},
    {27, Grey(255, 9), Grey(255, 200), 255, Grey(255, 9)},
    {-1, Grey(255, 9), Grey(255, 200), 255, Grey(255, 9)},
};

}  // namespace

TEST(ZBlendModes, WorkedValuesThroughTheColourOperationAndBitBlt) {
  for (const Worked& c : kWorked) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " destination " << std::hex
                                    << c.destination << " paint " << c.paint << std::dec
                                    << " weight " << c.weight);
    uint32_t pixel = c.destination;
    if (ColourOperation(c.mode, pixel, c.paint, c.weight) || !M::Draws(c.mode)) {
      EXPECT_EQ(pixel, c.expected) << "colour operation";
    }
    EXPECT_EQ(BitBltOnePixel(c.mode, c.destination, c.paint, static_cast<uint8_t>(c.weight)),
              c.expected)
        << "BitBlt";
  }
}

TEST(ZBlendModes, CopyBlitsTheSourcePixelUnchangedWhateverTheAlpha) {
  EXPECT_EQ(BitBltOnePixel(M::Copy, Grey(255, 9), Px(0, 1, 2, 3), 0), Px(0, 1, 2, 3));
  EXPECT_EQ(BitBltOnePixel(M::Copy, Grey(255, 9), Px(77, 1, 2, 3), 128), Px(77, 1, 2, 3));
  // A source pixel of alpha 0 changes nothing but in Overlay and Average.
  for (ZBlendMode mode = 1; mode <= M::Last; ++mode) {
    if (mode == M::Copy || mode == M::Overlay || mode == M::Average) continue;
    EXPECT_EQ(BitBltOnePixel(mode, Px(0, 10, 20, 30), Px(0, 200, 100, 50), 255),
              Px(0, 10, 20, 30))
        << mode;
  }
}

TEST(ZBlendModes, NamedOperationsRewriteTheirWorkingPixel) {
  ZBitmap target(ZSize{2, 1});
  target.Pixels()[1] = Grey(255, 128);
  uint32_t source = Px(0, 200, 200, 200);
  BlendSourcePixelScreen(0xFF000000u, target, 1, 0, source);
  EXPECT_EQ(source >> 24, 0u);  // the effective alpha, even when 0
  EXPECT_EQ(target.Pixels()[1], Grey(255, 128));
  source = Px(255, 200, 200, 200);
  BlendSourcePixelModulateScreen(0x80FFFFFFu, target, 1, 0, source);
  EXPECT_EQ(source >> 24, 128u);

  uint32_t pixel = Px(9, 200, 100, 100);
  uint32_t color = Px(255, 0, 0, 77);  // saturation 255
  BlendPixelCopyS(pixel, color);
  EXPECT_EQ(pixel, Px(9, 200, 0, 0));
  EXPECT_EQ(color, Px(255, 200, 0, 0));  // rebuilt in place, alpha kept
}

TEST(ZBlendModes, NamesStandInValueOrder) {
  EXPECT_STREQ(ZBlendModeNames[0], "None");
  EXPECT_STREQ(ZBlendModeNames[1], "AlphaBlend");
  EXPECT_STREQ(ZBlendModeNames[12], "Copy");
  EXPECT_STREQ(ZBlendModeNames[13], "Overlay");
  EXPECT_STREQ(ZBlendModeNames[26], "DarkenByContrast");
  EXPECT_EQ(ZBlendModeNames[27], nullptr);
}
