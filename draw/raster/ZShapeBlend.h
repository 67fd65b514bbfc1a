#pragma once
// The pixel operation of the shape loops (circles, discs, polygon fills, rounded rectangles): the
// colour operation of mode M, and for Copy the colour's B, G, R with the effective alpha, the old
// pixel unread. Positions a shape touches at coverage 0 lie outside it: the loops skip them in
// every mode, so that Copy, Overlay and Average never mark the pixels beside a shape.
//
// Full, Span and Spans are the full-coverage form: the bytes of operator() at coverage 255 (the
// effective alpha of A and 255 is A), without the coverage product. None writes the colour's
// four bytes in AlphaBlend: a shape keeps the destination alpha even for an opaque colour.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "draw/ZBitmap.h"
#include "draw/blend/ZBlendPixel.h"
#include "draw/blend/ZRowRun.h"

// AlphaBlend of an opaque colour over count pixels: its B, G, R, each pixel's own alpha kept.
// Out of line: window backgrounds fill whole windows through it, and the sanitized build leaves
// the shape loops that inline the spans unoptimised (draw/CMakeLists.txt).
void ZOpaqueColorSpan(uint32_t* pixels, int32_t count, uint32_t color) noexcept;

template <ZBlendMode M>
struct ZShapeBlend {
  explicit(false) ZShapeBlend(uint32_t c) noexcept : color(c), rows(c) {}

  uint32_t color;
  // AlphaBlend's runs: its weights worked out once for the shape.
  [[no_unique_address]] std::conditional_t<M == ZBlendModes::AlphaBlend, ZBlend::ZColorRowBlend,
                                           ZBlend::ZNoRowBlend> rows;

  // One pixel at a coverage of 1..255.
  void operator()(uint32_t& pixel, uint32_t coverage) const noexcept {
    if constexpr (M == ZBlendModes::Copy) {
      pixel = (color & 0x00FFFFFFu) | (ZBlend::EffectiveAlpha(color >> 24, coverage) << 24);
    } else {
      ZBlend::ZColorBlend<M>{color}(pixel, coverage);
    }
  }

  // One pixel at full coverage.
  void Full(uint32_t& pixel) const noexcept {
    if constexpr (M == ZBlendModes::Copy) {
      pixel = color;
    } else {
      ZBlend::Apply<M>(pixel, color, color >> 24);
    }
  }

  // count pixels at full coverage. AlphaBlend and Add/Subtract take the row forms of the blend
  // core (their source form at opacity 255 has the colour's own alpha as effective alpha).
  [[gnu::always_inline]] void Span(uint32_t* pixels, int32_t count) const noexcept {
    using namespace ZBlendModes;
    if constexpr (M == Copy) {
      std::fill(pixels, pixels + count, color);
    } else {
      const uint32_t a = color >> 24;
      int32_t done = 0;
      if constexpr (M == AlphaBlend) {
        if (a == 0) return;
        if (a == 255) {
          ZOpaqueColorSpan(pixels, count, color);
          return;
        }
        done = rows.Row(pixels, count);
      } else if constexpr (M == Add || M == Subtract) {
        constexpr int32_t kChunk = 64;
        if (count >= 8) {
          uint32_t colors[kChunk];
          std::fill_n(colors, kChunk, color);
          const ZBlend::ZSourceBlend<M> row{255};
          for (; done < count; done += kChunk)
            row.Row(pixels + done, colors, std::min(kChunk, count - done));
        }
      }
      for (int32_t i = done; i < count; ++i) ZBlend::Apply<M>(pixels[i], color, a);
    }
  }

  // The runs of one row at full coverage, each as Span writes it; AlphaBlend's in one call of
  // its row form.
  void Spans(uint32_t* row, const ZBlend::ZRowRun* runs, size_t count) const noexcept {
    if constexpr (M == ZBlendModes::AlphaBlend && requires { rows.Runs(row, runs, count); }) {
      const uint32_t a = color >> 24;
      if (a != 0 && a != 255) {
        rows.Runs(row, runs, count);
        return;
      }
    }
    for (size_t r = 0; r < count; ++r) Span(row + runs[r].first, runs[r].count);
  }
};

// Writes pixel (x, y) of target with blend at coverage, when it lies inside clip and the
// coverage is not 0.
template <class Blend>
inline void ZPlotShapePixel(ZBitmap& target, const ZRect& clip, int64_t x, int64_t y,
                            uint32_t coverage, const Blend& blend) noexcept {
  if (coverage == 0 || x < clip.x1 || x > clip.x2 || y < clip.y1 || y > clip.y2) return;
  blend(target.Pixels()[x + y * target.Width()], coverage);
}
