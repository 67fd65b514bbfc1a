// Colour adjustment of bitmaps, and halving.

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <type_traits>

#include "draw/ZBitmap.h"
#include "draw/ZColor.h"
#include "draw/ZColorAdjustment.h"
#include "draw/ZColorPixel.h"

namespace {

// round-to-nearest-even(fraction x 255) as an integer step. Values from documents may be
// anything: the steps are bounded (every result saturates long before) and NaN is 0.
int64_t Steps(double fraction) noexcept {
  constexpr double kLimit = 1e12;
  const double steps = fraction * 255.0;
  if (!(steps == steps)) return 0;
  return static_cast<int64_t>(std::nearbyint(std::clamp(steps, -kLimit, kLimit)));
}

uint8_t Clamp255(int64_t value) noexcept { return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255)); }

uint32_t Channel(uint32_t color, int32_t shift) noexcept { return (color >> shift) & 0xFFu; }

}  // namespace

void ZBitmap::ApplyColorAdjustment(const ZColorAdjustment& adjustment) {
  if (!adjustment.IsActive()) return;
  const ZColorTint tint = ZColor::PrepareTint(adjustment.colorizeColor);
  const uint32_t alpha = adjustment.colorizeColor & 0xFF000000u;
  const std::span<uint32_t> colors = Colors();
  if (adjustment.colorizeBrightness) {
    // One loop per algorithm, so that the choice stays out of the pixel loop.
    const auto run = [&](auto algorithm) {
      for (uint32_t& pixel : colors)
        detail::PixelMixTint(pixel, detail::PixelTinted(pixel, tint, adjustment.colorizeSaturation,
                                                        true, decltype(algorithm)::value));
    };
    switch (adjustment.colorizeAlgorithm) {
      case kFullBrightness: run(std::integral_constant<int32_t, kFullBrightness>{}); break;
      case kLinearBrightness: run(std::integral_constant<int32_t, kLinearBrightness>{}); break;
      case kBrightnessOnlySaturated:
        run(std::integral_constant<int32_t, kBrightnessOnlySaturated>{});
        break;
      default: run(std::integral_constant<int32_t, -1>{}); break;
    }
  } else if (adjustment.colorizeSaturation) {
    // The tint's hue and saturation at the pixel's own value.
    for (uint32_t& pixel : colors) {
      const auto value = static_cast<uint8_t>(std::max({Channel(pixel, 16), Channel(pixel, 8), Channel(pixel, 0)}));
      detail::PixelMixTint(pixel, alpha | (ColorFromHSV(tint.hue, tint.saturation, value) & 0x00FFFFFFu));
    }
  } else {
    // The tint's hue at the pixel's own saturation and value.
    for (uint32_t& pixel : colors) {
      uint8_t h = 0, s = 0, v = 0;
      detail::PixelToHSV(pixel, h, s, v);
      detail::PixelMixTint(pixel, alpha | (ColorFromHSV(tint.hue, s, v) & 0x00FFFFFFu));
    }
  }
  AdjustBrightnessContrast(adjustment.contrast, adjustment.brightness);
  AdjustHSV(adjustment.hue, adjustment.saturation, 0.0);
  SetChanged();
}

void ZBitmap::AdjustBrightnessContrast(double contrast, double brightness) {
  const int64_t k = Steps(contrast);
  const int64_t b = Steps(brightness);
  if (k != 255 || b != 0) {
    const auto map = [k, b](uint32_t c) -> uint32_t {
      const int64_t mapped = k * (int64_t{c} - 127) / 255 + b + 127;
      return mapped > 254 ? 255u : static_cast<uint32_t>(std::max<int64_t>(mapped, 0));
    };
    for (uint32_t& color : Colors()) {
      color = (color & 0xFF000000u) | map(Channel(color, 16)) << 16 | map(Channel(color, 8)) << 8 |
              map(Channel(color, 0));
    }
  }
  SetChanged();
}

void ZBitmap::AdjustHSV(double hue, double saturation, double value) {
  const int64_t e = Steps(hue);
  const int64_t f = Steps(saturation);
  const int64_t g = Steps(value);
  if (e != 0 || f != 0 || g != 0) {
    for (uint32_t& color : Colors()) {
      uint8_t h = 0;
      uint8_t s = 0;
      uint8_t v = 0;
      ZColor::ToHSV(color, h, s, v);
      const auto shifted = static_cast<uint8_t>(((int64_t{h} + e) % 256 + 256) % 256);
      ZColor::FromHSV(color, shifted, Clamp255((f + 256) * s / 256), Clamp255(g + v));
    }
  }
  SetChanged();
}

void ZBitmap::ScaleSaturation(int32_t offset, float factor) {
  // The new saturation depends on the old one alone.
  std::array<uint8_t, 256> mapped{};
  for (size_t s = 0; s < mapped.size(); ++s) {
    const double scaled = std::trunc(static_cast<double>(s) * static_cast<double>(factor));
    const double result = static_cast<double>(offset) + (scaled == scaled ? scaled : 0.0);
    mapped[s] = result > 254.0 ? 255 : Clamp255(static_cast<int64_t>(std::max(result, 0.0)));
  }
  for (uint32_t& color : Colors()) {
    uint8_t h = 0, s = 0, v = 0;
    detail::PixelToHSV(color, h, s, v);
    color = (color & 0xFF000000u) | (ColorFromHSV(h, mapped[s], v) & 0x00FFFFFFu);
  }
  SetChanged();
}

void ZBitmap::HalveFrom(const ZBitmap& src) {
  const ZSize half{src.width_ / 2, src.height_ / 2};
  ZBitmap image;
  if (src.paletteMode_) {
    image.SetSizePalette(half);
    if (image.paletteMode_) {
      std::copy_n(src.palette_.get(), kPaletteSize, image.palette_.get());
      for (int32_t y = 0; y < half.height; ++y)
        for (int32_t x = 0; x < half.width; ++x)
          image.indices_[x + int64_t{y} * half.width] = src.indices_[2 * x + int64_t{2 * y} * src.width_];
    }
  } else {
    image.SetSize(half);
    for (int32_t y = 0; y < half.height; ++y) {
      const uint32_t* top = src.pixels_ + int64_t{2 * y} * src.width_;
      const uint32_t* bottom = top + src.width_;
      for (int32_t x = 0; x < half.width; ++x) {
        const uint32_t block[4] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
        uint32_t alphaSum = 0;
        for (uint32_t p : block) alphaSum += p >> 24;
        uint32_t out = block[0] & 0x00FFFFFFu;
        if (alphaSum == 4 * 255) {
          out = 0;
          for (int32_t shift : {16, 8, 0}) {
            uint32_t sum = 0;
            for (uint32_t p : block) sum += Channel(p, shift);
            out |= (sum >> 2) << shift;
          }
        } else if (alphaSum > 0) {
          out = 0;
          for (int32_t shift : {16, 8, 0}) {
            uint32_t sum = 0;
            for (uint32_t p : block) sum += Channel(p, shift) * (p >> 24);
            out |= (sum / alphaSum) << shift;
          }
        }
        image.pixels_[x + int64_t{y} * half.width] = out | (alphaSum >> 2) << 24;
      }
    }
  }
  TakeStorage(image);
}
