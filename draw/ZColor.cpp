#include "draw/ZColor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/ZColorHSV.h"
#include "core/ZColorText.h"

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

// (n x kInverse[d]) >> 32 is n / d truncated, exactly, for 0 <= n <= 65025 and 1 <= d <= 1530:
// the product overshoots n / d by at most 65025 / 2^32, less than the 1 / d that separates a
// quotient from the next integer. The HSV conversions divide only in this range.
constexpr std::array<uint64_t, 1531> kInverse = [] {
  std::array<uint64_t, 1531> inverse{};
  for (size_t d = 1; d < inverse.size(); ++d) inverse[d] = (uint64_t{1} << 32) / d + 1;
  inverse[0] = 0;
  return inverse;
}();

// n / d truncated toward zero, as the built-in division; 0 for d = 0.
inline int32_t Divide(int32_t n, int32_t d) noexcept {
  const int32_t sign = n >> 31;
  const auto magnitude = static_cast<uint32_t>((n ^ sign) - sign);
  const auto q = static_cast<int32_t>((uint64_t{magnitude} * kInverse[size_t(d)]) >> 32);
  return (q ^ sign) - sign;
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
  const int32_t r = static_cast<int32_t>(Red(color));
  const int32_t g = static_cast<int32_t>(Green(color));
  const int32_t b = static_cast<int32_t>(Blue(color));
  const int32_t max = std::max({r, g, b});
  const int32_t d = max - std::min({r, g, b});
  value = static_cast<uint8_t>(max);
  // Selected rather than branched on: colours of a picture defeat prediction. A grey (d = 0)
  // comes out as hue 0 and saturation 0 through the zero reciprocal.
  const bool redMax = r == max;
  const bool greenMax = !redMax && g == max;
  const int32_t difference = redMax ? g - b : greenMax ? b - r : r - g;
  const int32_t sector = redMax ? 0 : greenMax ? 85 : 170;
  saturation = static_cast<uint8_t>(Divide(d * 255, max));
  // A negative hue wraps round the circle.
  hue = static_cast<uint8_t>((Divide(difference * 255, 6 * d) + sector) & 0xFF);
}

void ZColor::FromHSV(uint32_t& color, uint8_t hue, uint8_t saturation, uint8_t value) noexcept {
  color = (color & 0xFF000000u) | (ColorFromHSV(hue, saturation, value) & 0x00FFFFFFu);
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

ZColor::Tint ZColor::PrepareTint(uint32_t tint) noexcept {
  Tint prepared;
  ToHSV(tint, prepared.hue, prepared.saturation, prepared.value);
  prepared.alpha = static_cast<uint8_t>(tint >> 24);
  return prepared;
}

uint32_t ZColor::Tinted(uint32_t pixel, const Tint& tint, bool keepTintSaturation,
                        bool shiftBrightness, int32_t algorithm) noexcept {
  const int32_t pmax = static_cast<int32_t>(std::max({Red(pixel), Green(pixel), Blue(pixel)}));
  const int32_t pmin = static_cast<int32_t>(std::min({Red(pixel), Green(pixel), Blue(pixel)}));
  const int32_t pS = pmax == pmin ? 0 : Divide((pmax - pmin) * 255, pmax);
  const int32_t tV = tint.value;
  int32_t v = pmax;
  if (shiftBrightness) {
    switch (algorithm) {
      case 0:  // full brightness
        v = tV < 128 ? ((pmax + 1) * (2 * tV + 1)) >> 8
                     : 255 - (((256 - pmax) * (511 - 2 * tV)) >> 8);
        break;
      case 1:  // linear brightness
        v = std::clamp(pmax + tV - 128, 0, 255);
        break;
      case 2:  // brightness only where saturated
        v = std::clamp(pmax + pS * pS * (tV - 128) / 32768, 0, 255);
        break;
      default:
        break;
    }
  }
  const int32_t s = keepTintSaturation ? tint.saturation : ((pS + 1) * tint.saturation) >> 8;
  return uint32_t{tint.alpha} << 24 |
         (ColorFromHSV(tint.hue, static_cast<uint8_t>(s), static_cast<uint8_t>(v)) & 0x00FFFFFFu);
}

void ZColor::Colorize(uint32_t& pixel, uint32_t& tint, bool keepTintSaturation,
                      bool shiftBrightness, int32_t algorithm) noexcept {
  tint = Tinted(pixel, PrepareTint(tint), keepTintSaturation, shiftBrightness, algorithm);
  MixTint(pixel, tint);
}

void ZColor::MixTint(uint32_t& pixel, uint32_t tint) noexcept {
  const uint32_t a = tint >> 24;
  if (a == 0) return;
  if (a == 255) {
    pixel = WithRGB(pixel, Red(tint), Green(tint), Blue(tint));
    return;
  }
  const auto mix = [a](uint32_t c, uint32_t n) { return (c * (255 - a) + n * a) >> 8; };
  pixel = WithRGB(pixel, mix(Red(pixel), Red(tint)), mix(Green(pixel), Green(tint)),
                  mix(Blue(pixel), Blue(tint)));
}

uint32_t ZColor::FromCategoryName(const ZString& name) {
  for (const CategoryColor& entry : kExactNames)
    if (name.CompareNoCase(0, ZString::FromCString(entry.name), 0, 2147483647) == 0)
      return entry.color;
  for (const CategoryColor& entry : kContainedWords)
    if (name.FindNoCase(ZString::FromCString(entry.name), 0) >= 0) return entry.color;
  return kDefaultCategoryColor;
}
