#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "draw/ZColor.h"

namespace {

struct Bytes {
  uint32_t r, g, b;
};

Bytes RGB(uint32_t color) { return {(color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF}; }

}  // namespace

TEST(ZColor, HexTextReadsEightDigitsAsRGBAAndOthersAsOpaqueRGB) {
  EXPECT_EQ(ZColor::ToHexString(0x80FF0000u).ToUtf8(), "FF000080");
  EXPECT_EQ(ZColor::ToHexString(0xFFFF8000u).ToUtf8(), "FF8000FF");
  const struct {
    const char* text;
    uint32_t color;
  } cases[] = {
      {"FF000080", 0x80FF0000u}, {"00FF00", 0xFF00FF00u}, {"GG", 0xFF000000u},
      {"#FF0000", 0xFF000000u},  {"ff8000ff", 0xFFFF8000u}, {"#FF00000", 0x00000000u},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZColor::FromHexString(ZString::FromCString(c.text)), c.color) << c.text;
  EXPECT_EQ(ZColor::FromHexString(ZColor::ToHexString(0x12ABCDEFu)), 0x12ABCDEFu);
}

TEST(ZColor, ToHSVTestsRedFirstAndWrapsNegativeHues) {
  const struct {
    uint32_t color;
    uint8_t h, s, v;
  } cases[] = {
      {0xFFFF0000u, 0, 255, 255},   {0xFF00FF00u, 85, 255, 255}, {0xFF0000FFu, 170, 255, 255},
      {0xFFFF00FFu, 214, 255, 255}, {0x00808080u, 0, 0, 128},     {0xFFFFFF00u, 42, 255, 255},
      {0xFF000000u, 0, 0, 0},       {0xFF804020u, 14, 191, 128},
  };
  for (const auto& c : cases) {
    uint8_t h = 1, s = 1, v = 1;
    ZColor::ToHSV(c.color, h, s, v);
    EXPECT_EQ(h, c.h) << std::hex << c.color;
    EXPECT_EQ(s, c.s) << std::hex << c.color;
    EXPECT_EQ(v, c.v) << std::hex << c.color;
  }
}

TEST(ZColor, ToHSVDividesExactlyForEveryColour) {
  // The conversion multiplies by reciprocals; every colour must give what division gives.
  for (uint32_t rgb = 0; rgb < 0x1000000u; rgb += 7) {
    const int32_t r = int32_t(rgb >> 16), g = int32_t((rgb >> 8) & 0xFF), b = int32_t(rgb & 0xFF);
    const int32_t max = std::max({r, g, b}), d = max - std::min({r, g, b});
    int32_t hue = 0, saturation = 0;
    if (d != 0) {
      saturation = d * 255 / max;
      hue = r == max   ? (g - b) * 255 / (6 * d)
            : g == max ? (b - r) * 255 / (6 * d) + 85
                       : (r - g) * 255 / (6 * d) + 170;
    }
    uint8_t h = 0, s = 0, v = 0;
    ZColor::ToHSV(0xFF000000u | rgb, h, s, v);
    ASSERT_EQ(h, uint8_t(hue & 0xFF)) << std::hex << rgb;
    ASSERT_EQ(s, saturation) << std::hex << rgb;
  }
}

TEST(ZColor, FromHSVReplacesOnlyTheColourBytes) {
  const struct {
    uint8_t h, s, v;
    uint32_t rgb;
  } cases[] = {
      {17, 0, 99, 0x636363u},   {0, 255, 255, 0xFF0000u}, {43, 255, 255, 0xFDFF00u},
      {85, 255, 255, 0x01FF00u}, {128, 255, 120, 0x007878u}, {171, 255, 255, 0x0200FFu},
      {213, 255, 255, 0xFE00FFu}, {255, 255, 255, 0xFF0005u},
  };
  for (const auto& c : cases) {
    uint32_t color = 0x5A000000u;
    ZColor::FromHSV(color, c.h, c.s, c.v);
    EXPECT_EQ(color, 0x5A000000u | c.rgb) << int(c.h) << ' ' << int(c.s) << ' ' << int(c.v);
  }
}

// Hue 255 - 47 index, modulo 256: item 6 wraps to 229; a negative index counts as 0.
TEST(ZColor, FromIndexStepsTheHueDownAndIsOpaque) {
  const struct {
    int32_t index;
    uint8_t hue;
  } cases[] = {{0, 255}, {1, 208}, {5, 20}, {6, 229}, {-3, 255}};
  for (const auto& c : cases) {
    uint32_t want = 0xFF000000u;
    ZColor::FromHSV(want, c.hue, 128, 128);
    EXPECT_EQ(ZColor::FromIndex(c.index, 128, 128), want) << c.index;
  }
}

TEST(ZColor, BandColorTableHoldsTheListedBytes) {
  const Bytes expected[] = {{60, 0, 120}, {0, 15, 60},  {0, 120, 120}, {0, 60, 15},
                            {60, 120, 0}, {60, 45, 0},  {120, 0, 2},   {60, 0, 45},
                            {60, 0, 120}, {0, 15, 60}};
  for (size_t i = 0; i < BandColorTable.size(); ++i) {
    const Bytes got = RGB(BandColorTable[i]);
    EXPECT_EQ(BandColorTable[i] >> 24, 0xFFu) << i;
    EXPECT_EQ(got.r, expected[i].r) << i;
    EXPECT_EQ(got.g, expected[i].g) << i;
    EXPECT_EQ(got.b, expected[i].b) << i;
  }
}

TEST(ZColor, FromHSVFloatRoundsToEvenAndIgnoresHuesOutOfRange) {
  const struct {
    float h, s, v;
    uint32_t rgb;
  } cases[] = {
      {0.3f, 0.0f, 0.5f, 0x7F7F7Fu},   {0.0f, 1.0f, 1.0f, 0xFF0000u},
      {0.5f, 1.0f, 1.0f, 0x00FFFFu},   {0.25f, 0.5f, 1.0f, 0xBFFF80u},
      {1.0f, 1.0f, 1.0f, 0x123456u},   {-0.1f, 1.0f, 1.0f, 0x123456u},
  };
  for (const auto& c : cases) {
    uint32_t color = 0x77123456u;
    ZColor::FromHSVFloat(color, c.h, c.s, c.v);
    EXPECT_EQ(color, 0x77000000u | c.rgb) << c.h << ' ' << c.s << ' ' << c.v;
  }
}

TEST(ZColor, ColorizeTakesTheTintsHueAndMixesByItsAlpha) {
  uint32_t pixel = 0x40336699u;
  uint32_t tint = 0x00FF0000u;
  ZColor::Colorize(pixel, tint, false, false, 0);
  EXPECT_EQ(pixel, 0x40336699u) << "a transparent tint leaves the pixel";

  // Grey pixel, opaque red tint kept at full saturation: red at the pixel's brightness.
  pixel = 0x80808080u;
  tint = 0xFFFF0000u;
  ZColor::Colorize(pixel, tint, true, false, 0);
  EXPECT_EQ(pixel, 0x80800000u);
  EXPECT_EQ(tint, 0xFF800000u);

  // A grey pixel has no saturation to scale the tint's by.
  pixel = 0xFF808080u;
  tint = 0xFF00FF00u;
  ZColor::Colorize(pixel, tint, false, false, 0);
  EXPECT_EQ(pixel, 0xFF808080u);

  const struct {
    int32_t algorithm;
    uint32_t tint;
    uint32_t pixel;
  } shifts[] = {
      {0, 0xFF404040u, 0xFF414141u},  // ((128 + 1) * 129) >> 8 = 65
      {0, 0xFFC0C0C0u, 0xFFC0C0C0u},  // 255 - ((128 * 127) >> 8) = 192
      {1, 0xFF202020u, 0xFF202020u},  // 128 + 32 - 128
      {2, 0xFFFFFFFFu, 0xFF808080u},  // grey: no saturation, no shift
      {7, 0xFF000000u, 0xFF808080u},
  };
  for (const auto& c : shifts) {
    pixel = 0xFF808080u;
    tint = c.tint;
    ZColor::Colorize(pixel, tint, false, true, c.algorithm);
    EXPECT_EQ(pixel, c.pixel) << c.algorithm << ' ' << std::hex << c.tint;
  }

  // Half-transparent tint: (c (255 - a) + new a) >> 8 per channel.
  pixel = 0xFF0000FFu;
  tint = 0x80FF0000u;
  ZColor::Colorize(pixel, tint, true, false, 0);
  EXPECT_EQ(pixel, 0xFF7F007Eu);
}

TEST(ZColor, CategoryNamesMatchExactNamesBeforeWords) {
  const struct {
    const char* name;
    uint32_t color;
  } cases[] = {
      {"dynamics", 0xFF7F5D00u},     {"My Reverb Rack", 0xFF727F00u}, {"Limiter", 0xFF7F0000u},
      {"Tools", 0xFF4F6C7Fu},        {"Stomps FX", 0xFF7F5D00u},      {"Guitar FX", 0xFF7F0000u},
      {"STOMPS MAIN", 0xFF007F1Bu},  {"Studio EQ", 0xFF007F1Bu},      {"", 0xFF4F6C7Fu},
      {"Dynamics X", 0xFF4F6C7Fu},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZColor::FromCategoryName(ZString::FromCString(c.name)), c.color) << c.name;
}
