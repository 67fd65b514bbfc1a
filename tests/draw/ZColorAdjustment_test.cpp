#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/ZVariant.h"
#include "draw/ZBitmap.h"
#include "draw/ZColor.h"
#include "draw/ZColorAdjustment.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"

namespace {

std::string KeyOf(const ZColorAdjustment& adjustment) {
  ZString key;
  adjustment.GetKey(key);
  return key.ToUtf8();
}

// One pixel of each primary, grey and a mixed colour, alphas different.
ZBitmap Swatch() {
  ZBitmap bitmap(ZSize{5, 1});
  const uint32_t colors[] = {0xFFFF0000u, 0x8000FF00u, 0x400000FFu, 0xFF808080u, 0xFF3C7A19u};
  std::copy(std::begin(colors), std::end(colors), bitmap.Pixels());
  return bitmap;
}

std::vector<uint32_t> Colors(const ZBitmap& bitmap) {
  return {bitmap.Pixels(), bitmap.Pixels() + bitmap.Width() * bitmap.Height()};
}

}  // namespace

TEST(ZColorAdjustment, KeysAndStoredAttributes) {
  ZColorAdjustment neutral;
  EXPECT_EQ(KeyOf(neutral), "800000FF");
  ZXMLItem empty(ZString("Image"));
  neutral.Serialize(true, empty);
  EXPECT_EQ(empty.Attributes().Count(), 0);

  ZColorAdjustment brighter;
  brighter.enabled = true;
  brighter.brightness = 0.1;
  EXPECT_EQ(KeyOf(brighter), "800000FF0.10001.00000.00000.0000");
  brighter.enabled = false;
  EXPECT_EQ(KeyOf(brighter), "800000FF");

  ZColorAdjustment all;
  all.enabled = true;
  all.colorizeColor = 0x80123456u;
  all.brightness = -0.25;
  all.contrast = 1.5;
  all.saturation = 0.5;
  all.hue = 0.125;
  all.colorizeSaturation = true;
  all.colorizeBrightness = true;
  all.colorizeAlgorithm = kBrightnessOnlySaturated;
  EXPECT_EQ(KeyOf(all), "12345680-0.25001.50000.50000.1250112");
  ZXMLItem item(ZString("Image"));
  all.Serialize(true, item);
  EXPECT_EQ(item.Attributes().Count(), 9);
  EXPECT_EQ(item.GetAttributeText(ZXMLKey("ColorizeAlgorithm"), ZString()).ToUtf8(),
            "Brightness only saturated");
  ZColorAdjustment loaded;
  loaded.Serialize(false, item);
  EXPECT_EQ(KeyOf(loaded), KeyOf(all));

  // Algorithm names are read without regard to case; unknown ones give 0.
  const std::pair<const char*, int32_t> names[] = {
      {"linear BRIGHTNESS", 1}, {"Brightness only saturated", 2}, {"Full brightness", 0},
      {"No such algorithm", 0}, {"", 0}};
  for (const auto& [name, algorithm] : names) {
    ZXMLItem named(ZString("Image"));
    named.SetAttribute(ZXMLKey("ColorizeAlgorithm"), ZVariant(ZString::FromCString(name)));
    ZColorAdjustment read;
    read.colorizeAlgorithm = 1;
    read.Serialize(false, named);
    EXPECT_EQ(read.colorizeAlgorithm, algorithm) << name;
  }
}

TEST(ZColorAdjustment, BrightnessAndContrastMapEveryChannel) {
  struct Case {
    double contrast;
    double brightness;
    uint32_t grey;  // what 0xFF808080 and every channel at 128 become
    uint32_t red;   // what 0xFFFF0000 becomes
  };
  const Case cases[] = {
      {1.0, 0.0, 0xFF808080u, 0xFFFF0000u},  // identity
      {1.0, 1.0, 0xFFFFFFFFu, 0xFFFFFFFFu},  // white
      {0.0, 0.0, 0xFF7F7F7Fu, 0xFF7F7F7Fu},  // every channel 127 + b
      {0.0, 0.2, 0xFFB2B2B2u, 0xFFB2B2B2u},  // b = 51
      {2.0, 0.0, 0xFF818181u, 0xFFFF0000u},  // 510 (1) / 255 + 127 = 129; 255 saturates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contrast + c.brightness);
    ZBitmap bitmap = Swatch();
    bitmap.AdjustBrightnessContrast(c.contrast, c.brightness);
    EXPECT_EQ(bitmap.Pixels()[3], c.grey);
    EXPECT_EQ(bitmap.Pixels()[0], c.red);
    EXPECT_EQ(bitmap.Pixels()[1] >> 24, 0x80u);  // alpha stays
  }
  // Contrast 1 and brightness 0 change no channel of any value.
  ZBitmap ramp(ZSize{256, 1});
  for (uint32_t i = 0; i < 256; ++i) ramp.Pixels()[i] = 0xFF000000u | i * 0x010101u;
  const std::vector<uint32_t> before = Colors(ramp);
  ramp.AdjustBrightnessContrast(1.0, 0.0);
  EXPECT_EQ(Colors(ramp), before);
}

TEST(ZColorAdjustment, HueAndSaturationShiftTheHSVBytes) {
  ZBitmap hue = Swatch();
  hue.AdjustHSV(1.0, 0.0, 0.0);  // 255 steps: one step back
  for (int32_t i = 0; i < 5; ++i) {
    uint8_t h0 = 0;
    uint8_t s0 = 0;
    uint8_t v0 = 0;
    ZColor::ToHSV(Swatch().Pixels()[i], h0, s0, v0);
    uint32_t expected = Swatch().Pixels()[i];
    ZColor::FromHSV(expected, uint8_t(h0 - 1), s0, v0);
    EXPECT_EQ(hue.Pixels()[i], expected) << i;
  }
  ZBitmap grey = Swatch();
  grey.AdjustHSV(0.0, -1.0, 0.0);
  EXPECT_EQ(Colors(grey), (std::vector<uint32_t>{0xFFFFFFFFu, 0x80FFFFFFu, 0x40FFFFFFu, 0xFF808080u, 0xFF7A7A7Au}));
}

TEST(ZColorAdjustment, ScaleSaturationMapsAndClampsTheSaturationByte) {
  const std::pair<int32_t, float> cases[] = {{0, 0.5f}, {300, 1.0f}, {-300, 1.0f}, {10, 0.0f}};
  for (const auto& c : cases) {
    ZBitmap bitmap = Swatch();
    bitmap.ScaleSaturation(c.first, c.second);
    for (int32_t i = 0; i < 5; ++i) {
      uint8_t h = 0;
      uint8_t s = 0;
      uint8_t v = 0;
      ZColor::ToHSV(Swatch().Pixels()[i], h, s, v);
      const int32_t scaled = c.first + int32_t(float(s) * c.second);
      uint32_t expected = Swatch().Pixels()[i];
      ZColor::FromHSV(expected, h, uint8_t(scaled > 254 ? 255 : std::max(scaled, 0)), v);
      EXPECT_EQ(bitmap.Pixels()[i], expected) << c.first << " " << i;
    }
  }
}

TEST(ZColorAdjustment, ApplyingRunsOnlyWhenSomethingWouldChange) {
  ZColorAdjustment invisible;
  invisible.enabled = true;
  invisible.colorizeColor = 0x00FF0000u;
  ZBitmap untouched = Swatch();
  untouched.ClearChanged();
  untouched.ApplyColorAdjustment(invisible);
  EXPECT_EQ(Colors(untouched), Colors(Swatch()));
  EXPECT_FALSE(untouched.IsChanged());

  invisible.brightness = 1.0;
  untouched.ApplyColorAdjustment(invisible);
  EXPECT_TRUE(untouched.IsChanged());
  EXPECT_EQ(untouched.Pixels()[4], 0xFFFFFFFFu);

  // An opaque tint takes the pixels' saturation and value with the tint's hue; alpha stays.
  ZColorAdjustment tint;
  tint.enabled = true;
  tint.colorizeColor = 0xFF0000FFu;
  ZBitmap blue = Swatch();
  blue.ApplyColorAdjustment(tint);
  // The 8-bit hue of blue, 170, comes back with a green of 3.
  EXPECT_EQ(blue.Pixels()[0], 0xFF0003FFu);
  EXPECT_EQ(blue.Pixels()[1], 0x800003FFu);
  EXPECT_EQ(blue.Pixels()[3], 0xFF808080u);

  // Palette bitmaps change their entries.
  ZBitmap palette;
  palette.SetSizePalette({2, 1});
  palette.Palette()[0] = 0xFFFF0000u;
  palette.ApplyColorAdjustment(tint);
  EXPECT_EQ(palette.Palette()[0], 0xFF0003FFu);
  EXPECT_EQ(palette.Indices()[0], 0);
}

TEST(ZColorAdjustment, ABrightnessTintRecoloursEveryPixelAsColorizeDoes) {
  for (const bool saturation : {false, true}) {
    for (const int32_t algorithm : {0, 1, 2, 7}) {
      ZColorAdjustment tint;
      tint.enabled = true;
      tint.colorizeColor = 0xA0206090u;
      tint.colorizeBrightness = true;
      tint.colorizeSaturation = saturation;
      tint.colorizeAlgorithm = algorithm;
      ZBitmap bitmap = Swatch();
      bitmap.ApplyColorAdjustment(tint);
      for (int32_t i = 0; i < 5; ++i) {
        uint32_t pixel = Swatch().Pixels()[i];
        uint32_t color = tint.colorizeColor;
        ZColor::Colorize(pixel, color, saturation, true, algorithm);
        EXPECT_EQ(bitmap.Pixels()[i], pixel) << saturation << " " << algorithm << " " << i;
      }
    }
  }
}
