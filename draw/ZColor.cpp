#include "draw/ZColor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/ZColorHSV.h"
#include "core/ZColorText.h"
#include "draw/ZColorPixel.h"

namespace {

struct CategoryColor {
  const char* name;
  uint32_t color;
};

constexpr CategoryColor kExactNames[] = {
    {"Dynamics", 0xFF7F5D00u},   {"Distortion", 0xFF7F0000u}, {"Modulation", 0xFF00497Fu},
    {"Stereo", 0xFF007F7Du},     {"Spectral", 0xFF7F0032u},   {"Special", 0xFF7F0000u},
    {"Synthesis", 0xFF7F2A6Eu},  {"Instrument", 0xFF7F2A6Eu}, {"ZPulsekeeper", 0xFF00497Fu},
    {"Studio", 0xFF00497Fu},     {"Guitar", 0xFF7F0000u},     {"Stomps Main", 0xFF007F1Bu},
    {"Stomps FX", 0xFF7F5D00u},
};

constexpr CategoryColor kContainedWords[] = {
    {"Reverb", 0xFF727F00u},    {"Delay", 0xFF727F00u},      {"EQ", 0xFF007F1Bu},
    {"Generator", 0xFF7F2A6Eu}, {"Filter", 0xFF007F1Bu},     {"Saturation", 0xFF7F0000u},
    {"Limit", 0xFF7F0000u},     {"Time", 0xFF7F2A6Eu},       {"Pitch", 0xFF7F0032u},
    {"FX", 0xFF7F0000u},
};

constexpr uint32_t Red(uint32_t color) { return (color >> 16) & 0xFF; }
constexpr uint32_t Green(uint32_t color) { return (color >> 8) & 0xFF; }
constexpr uint32_t Blue(uint32_t color) { return color & 0xFF; }

constexpr uint32_t WithRGB(uint32_t color, uint32_t r, uint32_t g, uint32_t b) {
  return (color & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

uint32_t BandColor(uint8_t hue, uint8_t value) {
  return ColorFromHSV(hue, 255, value);
}

}  // namespace

const std::array<uint32_t, 10> BandColorTable = {
    BandColor(192, 120), BandColor(160, 60), BandColor(128, 120), BandColor(96, 60),
    BandColor(64, 120),  BandColor(32, 60),  BandColor(255, 120), BandColor(224, 60),
    BandColor(192, 120), BandColor(160, 60),
};

ZString ZColor::ToHexString(uint32_t color) { return ColorToHexText(color); }

uint32_t ZColor::FromHexString(const ZString& text) { return ColorFromHexText(text); }

void ZColor::ToHSV(uint32_t color, uint8_t& hue, uint8_t& saturation, uint8_t& value) noexcept {
  detail::PixelToHSV(color, hue, saturation, value);
}

void ZColor::FromHSV(uint32_t& color, uint8_t hue, uint8_t saturation, uint8_t value) noexcept {
  color = (color & 0xFF000000u) | (ColorFromHSV(hue, saturation, value) & 0x00FFFFFFu);
}

uint32_t ZColor::FromIndex(int32_t index, uint8_t saturation, uint8_t value) noexcept {
  const auto step = static_cast<uint8_t>(47u * static_cast<uint32_t>(std::max(index, 0)));
  uint32_t color = 0xFF000000u;
  FromHSV(color, static_cast<uint8_t>(step ^ 0xFFu), saturation, value);
  return color;
}

void ZColor::FromHSVFloat(uint32_t& color, float hue, float saturation, float value) noexcept {
  if (saturation == 0.0f) {
    const auto grey = static_cast<uint32_t>(std::trunc(value * 255.0f));
    color = WithRGB(color, grey, grey, grey);
    return;
  }
  // Truncation would take hues just below 0 into the first sector.
  if (!(hue >= 0.0f && hue < 1.0f)) return;
  const float x = hue * 6.0f;
  const float sector = std::min(std::trunc(x), 5.0f);
  const float f = x - sector;
  const float p = (1.0f - saturation) * value;
  const float q = (1.0f - f * saturation) * value;
  const float u = ((f - 1.0f) * saturation + 1.0f) * value;
  float r = value;
  float g = value;
  float b = value;
  switch (static_cast<int32_t>(sector)) {
    case 0: g = u; b = p; break;
    case 1: r = q; b = p; break;
    case 2: r = p; b = u; break;
    case 3: r = p; g = q; break;
    case 4: r = u; g = p; break;
    default: g = p; b = q; break;
  }
  // Ties round to even, as the default rounding mode does.
  const auto byte = [](float channel) {
    return static_cast<uint32_t>(std::nearbyint(channel * 255.0f)) & 0xFF;
  };
  color = WithRGB(color, byte(r), byte(g), byte(b));
}

ZColorTint ZColor::PrepareTint(uint32_t tint) noexcept {
  ZColorTint prepared;
  ToHSV(tint, prepared.hue, prepared.saturation, prepared.value);
  prepared.alpha = static_cast<uint8_t>(tint >> 24);
  return prepared;
}

void ZColor::Colorize(uint32_t& pixel, uint32_t& tint, bool keepTintSaturation,
                      bool shiftBrightness, int32_t algorithm) noexcept {
  tint = detail::PixelTinted(pixel, PrepareTint(tint), keepTintSaturation, shiftBrightness,
                             algorithm);
  MixTint(pixel, tint);
}

void ZColor::MixTint(uint32_t& pixel, uint32_t tint) noexcept { detail::PixelMixTint(pixel, tint); }

uint32_t ZColor::FromCategoryName(const ZString& name) {
  for (const CategoryColor& entry : kExactNames)
    if (name.CompareNoCase(0, ZString::FromCString(entry.name), 0, 2147483647) == 0)
      return entry.color;
  for (const CategoryColor& entry : kContainedWords)
    if (name.FindNoCase(ZString::FromCString(entry.name), 0) >= 0) return entry.color;
  return kDefaultCategoryColor;
}
