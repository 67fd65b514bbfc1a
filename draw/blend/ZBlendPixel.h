#pragma once
// The per-pixel arithmetic of the blend modes, the one place it is written. Every drawing loop
// runs one of the three operation kinds below for each pixel it touches:
//   ZColorBlend<M>   a colour weighted by a coverage (masks, text, lines, shapes),
//   ZSourceBlend<M>  a source pixel weighted by a constant opacity (bitmap transfers),
//   BlendPixelCopyS / BlendPixelCopyV  the HSV copies, which serve both kinds for modes 10, 11.
// A loop is a template over one of these functors, instantiated per mode by ZWithBlendMode, so
// the mode is chosen once per call and the arithmetic is inlined into the loop.
//
// Pixels are 0xAARRGGBB, straight alpha. All arithmetic is on integers: weights apply with a
// shift by 8, and a = 0 and a = 255 are exact ends of the mixing rule, not shortcuts.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "draw/ZBitmap.h"
#include "draw/ZColor.h"
#include "draw/blend/ZBlendRowVectors.h"
#include "draw/blend/ZBlendMode.h"

namespace ZBlend {

// The effective alpha of two bytes: 255 only when both are 255, 0 when (first + 1) x second
// is below 256.
constexpr uint32_t EffectiveAlpha(uint32_t first, uint32_t second) noexcept {
  return ((first + 1) * second) >> 8;
}

constexpr uint32_t Channel(uint32_t pixel, int shift) noexcept { return (pixel >> shift) & 255u; }

// The weights of the mixing rule (d x (255 - a) + r x a) >> 8. At its ends the rule is exact
// (a = 0 keeps d, a = 255 gives r); the weights 256 and 0 give the same without a branch.
struct MixWeights {
  uint32_t destination;
  uint32_t target;

  explicit constexpr MixWeights(uint32_t a) noexcept
      : destination(255 - a + (a == 0 ? 1 : 0)), target(a + (a == 255 ? 1 : 0)) {}
  constexpr uint32_t operator()(uint32_t d, uint32_t r) const noexcept {
    return (d * destination + r * target) >> 8;
  }
};

// The mixing rule on B, G and R with the per-channel target f(d, s); alpha stays.
template <class F>
inline void MixChannels(uint32_t& pixel, uint32_t paint, uint32_t a, F f) noexcept {
  const MixWeights mix(a);
  uint32_t out = pixel & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t d = Channel(pixel, shift);
    out |= mix(d, f(d, Channel(paint, shift))) << shift;
  }
  pixel = out;
}

// The mixing rule with a whole target colour. The weights sum to at most 256, so each
// channel's sum fits 16 bits: B with R, and G alone, mix in one product each, the same bytes.
inline void MixColor(uint32_t& pixel, uint32_t target, uint32_t a) noexcept {
  const MixWeights mix(a);
  const uint32_t rb =
      (((pixel & 0x00FF00FFu) * mix.destination + (target & 0x00FF00FFu) * mix.target) >> 8) &
      0x00FF00FFu;
  const uint32_t g =
      (((pixel & 0x0000FF00u) * mix.destination + (target & 0x0000FF00u) * mix.target) >> 8) &
      0x0000FF00u;
  pixel = (pixel & 0xFF000000u) | rb | g;
}

// The folded modes: the amount is scaled by a inside g(d, s); no mixing step.
template <class G>
inline void FoldChannels(uint32_t& pixel, uint32_t paint, G g) noexcept {
  uint32_t out = pixel & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= g(Channel(pixel, shift), Channel(paint, shift)) << shift;
  pixel = out;
}

constexpr uint32_t MaxChannel(uint32_t pixel) noexcept {
  return std::max({Channel(pixel, 0), Channel(pixel, 8), Channel(pixel, 16)});
}

// Every channel scaled by n / m (m the pixel's largest channel); a black pixel becomes grey n.
inline void ScaleValue(uint32_t& pixel, uint32_t m, uint32_t n) noexcept {
  if (m == 0) {
    pixel = (pixel & 0xFF000000u) | (n << 16) | (n << 8) | n;
    return;
  }
  FoldChannels(pixel, 0, [m, n](uint32_t d, uint32_t) { return d * n / m; });
}

constexpr uint32_t ModulateValue(uint32_t d, uint32_t s) noexcept { return ((d + 1) * s) >> 8; }
constexpr uint32_t ScreenValue(uint32_t d, uint32_t s) noexcept {
  return 255 - (((256 - d) * (255 - s)) >> 8);
}

// The colour made from hue, saturation and value bytes, taken from the destination (d) or the
// paint colour (s) as the mode says.
inline uint32_t HSVTarget(ZBlendMode mode, uint32_t pixel, uint32_t paint) noexcept {
  uint8_t hd, sd, vd, hs, ss, vs;
  ZColor::ToHSV(pixel, hd, sd, vd);
  ZColor::ToHSV(paint, hs, ss, vs);
  uint32_t target = paint;
  switch (mode) {
    case ZBlendModes::Color: ZColor::FromHSV(target, hs, sd, vd); break;
    case ZBlendModes::ColorWithSaturation: ZColor::FromHSV(target, hs, ss, vd); break;
    case ZBlendModes::ColorMulSaturation:
      ZColor::FromHSV(target, hs, static_cast<uint8_t>(((ss + 1u) * sd) >> 8), vd);
      break;
    case ZBlendModes::CopyS: ZColor::FromHSV(target, hd, ss, vd); break;
    default: ZColor::FromHSV(target, hd, sd, vs); break;  // CopyV
  }
  return target;
}

// One pixel in mode M: paint's B, G, R with effective alpha a. Mode 12 (Copy) has no operation
// here: each drawing family writes its pixels itself.
template <ZBlendMode M>
inline void Apply(uint32_t& pixel, uint32_t paint, uint32_t a) noexcept {
  using namespace ZBlendModes;
  static_assert(Draws(M) && M != Copy);
  if constexpr (M == AlphaBlend) {
    MixColor(pixel, paint, a);
  } else if constexpr (M == Combine) {
    MixChannels(pixel, paint, a, [](uint32_t d, uint32_t s) {
      return d < 128 ? 2 * ModulateValue(d, s) : 255 - (((255 - s) * (512 - 2 * d)) >> 8);
    });
  } else if constexpr (M == Modulate) {
    MixChannels(pixel, paint, a, ModulateValue);
  } else if constexpr (M == Screen) {
    MixChannels(pixel, paint, a, ScreenValue);
  } else if constexpr (M == ModulateScreen || M == ScreenModulate) {
    MixChannels(pixel, paint, a, [](uint32_t d, uint32_t s) {
      const uint32_t dark = M == ModulateScreen ? ModulateValue(d, s) : ScreenValue(d, s);
      const uint32_t bright = M == ModulateScreen ? ScreenValue(d, s) : ModulateValue(d, s);
      if (d == 0) return dark;
      if (d == 255) return bright;
      return ((255 - d) * dark + d * bright) >> 8;
    });
  } else if constexpr (M >= Color && M <= CopyV) {
    // The conversion runs even at a = 0; the mixing rule then leaves the pixel.
    MixColor(pixel, HSVTarget(M, pixel, paint), a);
  } else if constexpr (M == Overlay || M == Average) {
    if ((pixel >> 24) == 0) {
      pixel = (paint & 0x00FFFFFFu) | (a << 24);
    } else if constexpr (M == Overlay) {
      const uint32_t alpha = std::min(a + (pixel >> 24), 255u);
      MixColor(pixel, paint, a);
      pixel = (pixel & 0x00FFFFFFu) | (alpha << 24);
    } else {
      MixChannels(pixel, paint, a, [](uint32_t d, uint32_t s) { return (s + d) >> 1; });
    }
  } else if constexpr (M == Invert) {
    MixChannels(pixel, paint, a, [](uint32_t d, uint32_t) { return 255 - d; });
  } else if constexpr (M == Add) {
    FoldChannels(pixel, paint, [a](uint32_t d, uint32_t s) {
      return std::min(d + (((s + 1) * a) >> 8), 255u);
    });
  } else if constexpr (M == Subtract) {
    FoldChannels(pixel, paint, [a](uint32_t d, uint32_t s) {
      const uint32_t k = ((s + 1) * a) >> 8;
      return d > k ? d - k : 0u;
    });
  } else if constexpr (M == Min) {
    MixChannels(pixel, paint, a, [](uint32_t d, uint32_t s) { return std::min(d, s); });
  } else if constexpr (M == Max) {
    MixChannels(pixel, paint, a, [](uint32_t d, uint32_t s) { return std::max(d, s); });
  } else if constexpr (M == Lighten) {
    const uint32_t m = MaxChannel(pixel);
    ScaleValue(pixel, m, std::min(m + (((MaxChannel(paint) + 1) * a) >> 8), 255u));
  } else if constexpr (M == Darken) {
    const uint32_t m = MaxChannel(pixel);
    const uint32_t k = ((256 - MaxChannel(paint)) * a) >> 8;
    ScaleValue(pixel, m, m > k ? m - k : 0u);
  } else if constexpr (M == Difference) {
    MixChannels(pixel, paint, a, [](uint32_t d, uint32_t s) { return s > d ? s - d : 0u; });
  } else if constexpr (M == IncContrast) {
    MixChannels(pixel, paint, a, [](uint32_t d, uint32_t s) {
      const int32_t q = (4335 - 16 * static_cast<int32_t>(s)) * (static_cast<int32_t>(d) - 127) / 255;
      return static_cast<uint32_t>(std::clamp(q, -127, 128) + 127);
    });
  } else if constexpr (M == DecContrast) {
    MixChannels(pixel, paint, a, [](uint32_t d, uint32_t s) {
      return static_cast<uint32_t>(127 + (static_cast<int32_t>(d) - 127) * static_cast<int32_t>(s) / 255);
    });
  } else if constexpr (M == LightenByContrast) {
    FoldChannels(pixel, paint, [a](uint32_t d, uint32_t s) {
      const uint32_t k = ((s + 1) * a) >> 8;
      return k == 255 ? 255u : std::min(d * 255 / (255 - k), 255u);
    });
  } else {  // DarkenByContrast
    FoldChannels(pixel, paint, [a](uint32_t d, uint32_t s) {
      const int32_t k = static_cast<int32_t>(((256 - s) * a) >> 8);
      if (k == 255) return 0u;
      return static_cast<uint32_t>(std::clamp((static_cast<int32_t>(d) - k) * 255 / (255 - k), 0, 255));
    });
  }
}

// The colour operation of mode M: the colour weighted by a coverage (its low byte).
template <ZBlendMode M>
struct ZColorBlend {
  static constexpr ZBlendMode kMode = M;
  uint32_t color;

  void operator()(uint32_t& pixel, uint32_t coverage) const noexcept {
    Apply<M>(pixel, color, EffectiveAlpha(color >> 24, coverage & 255u));
  }

  // The mask loops' row form: pixels first..last with the coverage bytes of the same index.
  void Row(uint32_t* pixels, const uint8_t* coverage, int32_t first, int32_t last) const noexcept
    requires(M == ZBlendModes::AlphaBlend)
  {
    int32_t i = first;
    i += AlphaBlendCoverageRowVector(pixels + first, coverage + first, last - first + 1, color);
    for (; i <= last; ++i) (*this)(pixels[i], coverage[i]);
  }
};

// The source-pixel operation of mode M: a source pixel weighted by the opacity byte.
template <ZBlendMode M>
struct ZSourceBlend {
  uint32_t opacity;

  void operator()(uint32_t& pixel, uint32_t source) const noexcept {
    Apply<M>(pixel, source, EffectiveAlpha(source >> 24, opacity));
  }

  // The whole-row form of the transfer loops, where a mode has a faster one.
  void Row(uint32_t* dst, const uint32_t* src, int32_t count) const noexcept
    requires(M == ZBlendModes::AlphaBlend || M == ZBlendModes::Add || M == ZBlendModes::Subtract)
  {
    int32_t i = 0;
    if constexpr (M == ZBlendModes::AlphaBlend) i = AlphaBlendRowVector(dst, src, count, opacity);
    if constexpr (M == ZBlendModes::Add) i = AddRowVector<false>(dst, src, count, opacity);
    if constexpr (M == ZBlendModes::Subtract) i = AddRowVector<true>(dst, src, count, opacity);
    for (; i < count; ++i) (*this)(dst[i], src[i]);
  }
};

// The copies, which replace the pixel: the colour's B, G, R with the effective alpha of its
// alpha and the coverage,
struct ZColorCopy {
  uint32_t color;

  void operator()(uint32_t& pixel, uint32_t coverage) const noexcept {
    pixel = (color & 0x00FFFFFFu) | (EffectiveAlpha(color >> 24, coverage & 255u) << 24);
  }
};

// and the source pixel's B, G, R with the effective alpha of its alpha and the opacity.
struct ZSourceCopy {
  uint32_t opacity;

  void operator()(uint32_t& pixel, uint32_t source) const noexcept {
    pixel = (source & 0x00FFFFFFu) | (EffectiveAlpha(source >> 24, opacity) << 24);
  }

  // The whole-row form: at opacity 255 the effective alpha is the source's own, so the row is
  // the source row as it is (every face stretch ends in such a row).
  void Row(uint32_t* dst, const uint32_t* src, int32_t count) const noexcept {
    if (opacity == 255) {
      if (count > 0) std::memmove(dst, src, sizeof(uint32_t) * static_cast<size_t>(count));
      return;
    }
    for (int32_t i = 0; i < count; ++i) (*this)(dst[i], src[i]);
  }
};

}  // namespace ZBlend

// The named per-pixel operations. None clips: callers pass a pixel inside the clip rectangle.
//
// Colour operation: colour, target, position, coverage (low byte).
template <ZBlendMode M>
void BlendPixel(const uint32_t& color, ZBitmap& target, int32_t x, int32_t y,
                uint32_t coverage) noexcept {
  ZBlend::ZColorBlend<M>{color}(target.Pixels()[x + int64_t{y} * target.Width()], coverage);
}

// Source-pixel operation: opacity (its alpha byte), target, position, source pixel whose alpha
// byte is replaced by the effective alpha before the blend.
template <ZBlendMode M>
void BlendSourcePixel(const uint32_t& opacity, ZBitmap& target, int32_t x, int32_t y,
                      uint32_t& source) noexcept {
  const uint32_t a = ZBlend::EffectiveAlpha(source >> 24, opacity >> 24);
  source = (source & 0x00FFFFFFu) | (a << 24);
  ZBlend::Apply<M>(target.Pixels()[x + int64_t{y} * target.Width()], source, a);
}

// The HSV copies: color's alpha byte holds the effective alpha; its B, G, R are overwritten with
// the rebuilt colour, which is then mixed into pixel.
void BlendPixelCopyS(uint32_t& pixel, uint32_t& color) noexcept;
void BlendPixelCopyV(uint32_t& pixel, uint32_t& color) noexcept;

inline constexpr auto BlendPixelAlphaBlend = &BlendPixel<ZBlendModes::AlphaBlend>;
inline constexpr auto BlendPixelCombine = &BlendPixel<ZBlendModes::Combine>;
inline constexpr auto BlendPixelModulate = &BlendPixel<ZBlendModes::Modulate>;
inline constexpr auto BlendPixelScreen = &BlendPixel<ZBlendModes::Screen>;
inline constexpr auto BlendPixelModulateScreen = &BlendPixel<ZBlendModes::ModulateScreen>;
inline constexpr auto BlendPixelScreenModulate = &BlendPixel<ZBlendModes::ScreenModulate>;
inline constexpr auto BlendPixelColor = &BlendPixel<ZBlendModes::Color>;
inline constexpr auto BlendPixelColorWithSaturation = &BlendPixel<ZBlendModes::ColorWithSaturation>;
inline constexpr auto BlendPixelColorMulSaturation = &BlendPixel<ZBlendModes::ColorMulSaturation>;
inline constexpr auto BlendPixelCopySCoverage = &BlendPixel<ZBlendModes::CopyS>;
inline constexpr auto BlendPixelCopyVCoverage = &BlendPixel<ZBlendModes::CopyV>;
inline constexpr auto BlendPixelOverlay = &BlendPixel<ZBlendModes::Overlay>;
inline constexpr auto BlendPixelInvert = &BlendPixel<ZBlendModes::Invert>;
inline constexpr auto BlendPixelAdd = &BlendPixel<ZBlendModes::Add>;
inline constexpr auto BlendPixelSubtract = &BlendPixel<ZBlendModes::Subtract>;
inline constexpr auto BlendPixelAverage = &BlendPixel<ZBlendModes::Average>;
inline constexpr auto BlendPixelMin = &BlendPixel<ZBlendModes::Min>;
inline constexpr auto BlendPixelMax = &BlendPixel<ZBlendModes::Max>;
inline constexpr auto BlendPixelLighten = &BlendPixel<ZBlendModes::Lighten>;
inline constexpr auto BlendPixelDarken = &BlendPixel<ZBlendModes::Darken>;
inline constexpr auto BlendPixelDifference = &BlendPixel<ZBlendModes::Difference>;
inline constexpr auto BlendPixelIncContrast = &BlendPixel<ZBlendModes::IncContrast>;
inline constexpr auto BlendPixelDecContrast = &BlendPixel<ZBlendModes::DecContrast>;
inline constexpr auto BlendPixelLightenByContrast = &BlendPixel<ZBlendModes::LightenByContrast>;
inline constexpr auto BlendPixelDarkenByContrast = &BlendPixel<ZBlendModes::DarkenByContrast>;

inline constexpr auto BlendSourcePixelCombine = &BlendSourcePixel<ZBlendModes::Combine>;
inline constexpr auto BlendSourcePixelScreen = &BlendSourcePixel<ZBlendModes::Screen>;
inline constexpr auto BlendSourcePixelModulateScreen = &BlendSourcePixel<ZBlendModes::ModulateScreen>;
inline constexpr auto BlendSourcePixelScreenModulate = &BlendSourcePixel<ZBlendModes::ScreenModulate>;
inline constexpr auto BlendSourcePixelColor = &BlendSourcePixel<ZBlendModes::Color>;
inline constexpr auto BlendSourcePixelColorWithSaturation =
    &BlendSourcePixel<ZBlendModes::ColorWithSaturation>;
inline constexpr auto BlendSourcePixelColorMulSaturation =
    &BlendSourcePixel<ZBlendModes::ColorMulSaturation>;
