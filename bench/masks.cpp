// Mask painting, stretching, pattern blits and float lines of the software drawer, beside
// cairo's image backend doing the same work (cairo_mask with an A8 surface, a bilinear-filtered
// scaled paint, a repeating pattern; premultiplied pixels, so the same work, not the same
// arithmetic).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "bench/PixelRate.h"
#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/blend/ZBlendMode.h"

#ifdef LOWDRIFT_HAVE_PIXMAN_CAIRO
#include <cairo.h>
#endif

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;
constexpr uint32_t kColor = 0xFF3080C0u;

void FillRandom(uint32_t* pixels, int64_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int64_t i = 0; i < count; ++i) pixels[i] = rng() | 0xFF000000u;
}

// A quarter of the bytes 0, a quarter 255, the rest anything: an anti-aliased shape.
void FillCoverage(uint8_t* bytes, int64_t count) {
  std::mt19937 rng(3);
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t r = rng();
    bytes[i] = static_cast<uint8_t>((r & 3) == 0 ? 0 : (r & 3) == 1 ? 255 : r >> 24);
  }
}

// Glyph-like: 10 x 14 boxes in 16 x 24 cells, each row of a box one covered run; with sparse
// set the mask carries the span list of those runs.
void FillGlyphs(ZAlphaMask& mask, bool withSpans) {
  mask.SetSize(ZSize{kWidth, kHeight});
  mask.Fill(0);
  std::vector<ZMaskSpan> spans;
  for (int32_t y = 0; y < kHeight; ++y) {
    if (y % 24 >= 14) continue;
    for (int32_t cell = 0; cell < kWidth / 16; ++cell) {
      const int32_t x1 = cell * 16 + (y % 3);
      const int32_t x2 = x1 + 9 - (y % 4);
      for (int32_t x = x1; x <= x2; ++x) mask.Coverage()[x + int64_t{y} * kWidth] = static_cast<uint8_t>(128 + x % 128);
      spans.push_back(ZMaskSpan{y, x1, x2});
    }
  }
  if (withSpans) mask.SetSpans(spans);
}

void BM_AlphaMask(benchmark::State& state) {
  const ZBlendMode mode = static_cast<ZBlendMode>(state.range(0));
  ZBitmap target(ZSize{kWidth, kHeight});
  FillRandom(target.Pixels(), kPixels, 1);
  ZAlphaMask mask;
  mask.SetSize(ZSize{kWidth, kHeight});
  FillCoverage(mask.Coverage(), kPixels);
  ZDrawerToZBitmap drawer(&target);
  const ZRect all{0, 0, kWidth - 1, kHeight - 1};
  RunDrawing(state, target, kPixels, [&] { drawer.AlphaMask(all, mask, ZPoint{}, kColor, mode); });
  state.SetLabel(ZBlendModeNames[static_cast<size_t>(mode)]);
}
BENCHMARK(BM_AlphaMask)->DenseRange(1, 26)->Unit(benchmark::kMicrosecond);

// Arg 1: the glyph mask with its span list; 0: the same mask without.
void BM_AlphaMaskGlyphs(benchmark::State& state) {
  ZBitmap target(ZSize{kWidth, kHeight});
  FillRandom(target.Pixels(), kPixels, 1);
  ZAlphaMask mask;
  FillGlyphs(mask, state.range(0) == 1);
  ZDrawerToZBitmap drawer(&target);
  const ZRect all{0, 0, kWidth - 1, kHeight - 1};
  RunDrawing(state, target, kPixels,
      [&] { drawer.AlphaMask(all, mask, ZPoint{}, kColor, ZBlendModes::AlphaBlend); });
  state.SetLabel(state.range(0) == 1 ? "spans" : "no spans");
}
BENCHMARK(BM_AlphaMaskGlyphs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg: 1 bilinear, 2 cubic.
void BM_StretchFrom(benchmark::State& state) {
  ZBitmap source(ZSize{512, 512});
  FillRandom(source.Pixels(), 512 * 512, 2);
  ZBitmap target(ZSize{1024, 1024});
  const int32_t mode = static_cast<int32_t>(state.range(0));
  RunDrawing(state, target, 1024 * 1024, [&] {
    ZRect all{0, 0, 1023, 1023};
    target.StretchFrom(all, source, 0, 0, 511, 511, 0xFFFFFFFFu, mode);
  });
  state.SetLabel(mode == 1 ? "bilinear" : "cubic");
}
BENCHMARK(BM_StretchFrom)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Arg: the blend mode (1 AlphaBlend, 12 Copy).
void BM_PatBlt(benchmark::State& state) {
  ZBitmap tile(ZSize{64, 64});
  FillRandom(tile.Pixels(), 64 * 64, 4);
  for (int i = 0; i < 64 * 64; i += 3) tile.Pixels()[i] &= 0x80FFFFFFu;
  ZBitmap target(ZSize{kWidth, kHeight});
  FillRandom(target.Pixels(), kPixels, 1);
  ZDrawerToZBitmap drawer(&target);
  const ZBlendMode mode = static_cast<ZBlendMode>(state.range(0));
  const ZRect all{0, 0, kWidth - 1, kHeight - 1};
  RunDrawing(state, target, kPixels, [&] { drawer.PatBlt(all, tile, ZRect{0, 0, 63, 63}, 255, mode); });
  state.SetLabel(ZBlendModeNames[static_cast<size_t>(mode)]);
}
BENCHMARK(BM_PatBlt)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);

// Anti-aliased float lines on the same segments: the mask line (a splat per unit step, bytes
// written directly) against the software drawer's coverage line into a bitmap. Items are the
// unit steps along the segments, so both rates are per pixel of line length.
struct ZLineSegments {
  ZLineSegments() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coordinate(-20.0, 532.0);
    for (auto& [from, to] : segments) {
      from = {coordinate(rng), coordinate(rng)};
      to = {coordinate(rng), coordinate(rng)};
      length += std::hypot(to.x - from.x, to.y - from.y);
    }
  }
  std::array<std::pair<ZDoublePoint, ZDoublePoint>, 256> segments;
  double length = 0.0;
};

void BM_MaskLineF(benchmark::State& state) {
  static const ZLineSegments lines;
  ZAlphaMask mask;
  mask.SetSize(ZSize{512, 512});
  mask.Fill(0);
  for (auto _ : state) {
    for (auto [from, to] : lines.segments) mask.LineF(from, to, 200);
    benchmark::DoNotOptimize(mask.Coverage());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.length));
}
BENCHMARK(BM_MaskLineF)->Unit(benchmark::kMicrosecond);

void BM_DrawerLineF(benchmark::State& state) {
  static const ZLineSegments lines;
  ZBitmap bitmap(ZSize{512, 512});
  bitmap.Fill(0xFF000000u);
  const uint32_t color = 0xC8FFFFFFu;
  for (auto _ : state) {
    for (auto [from, to] : lines.segments) bitmap.LineFAdd(from, to, color);
    benchmark::DoNotOptimize(bitmap.Pixels());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.length));
}
BENCHMARK(BM_DrawerLineF)->Unit(benchmark::kMicrosecond);

#ifdef LOWDRIFT_HAVE_PIXMAN_CAIRO
cairo_surface_t* RandomSurface(int32_t width, int32_t height, uint32_t seed) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(surface);
  FillRandom(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)),
             int64_t{width} * height, seed);
  cairo_surface_mark_dirty(surface);
  return surface;
}

template <class Draw>
void RunCairo(benchmark::State& state, cairo_surface_t* target, int64_t pixels, Draw draw) {
  for (auto _ : state) {
    draw();
    cairo_surface_flush(target);
    benchmark::ClobberMemory();
  }
  SetPixelRate(state, pixels);
}

// Arg 0: the random mask; 1: the glyph mask.
void BM_CairoMask(benchmark::State& state) {
  cairo_surface_t* dst = RandomSurface(kWidth, kHeight, 1);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kWidth, kHeight);
  cairo_surface_flush(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  uint8_t* bytes = cairo_image_surface_get_data(mask);
  ZAlphaMask source;
  if (state.range(0) == 1) {
    FillGlyphs(source, false);
  } else {
    source.SetSize(ZSize{kWidth, kHeight});
    FillCoverage(source.Coverage(), kPixels);
  }
  for (int32_t y = 0; y < kHeight; ++y)
    std::copy_n(source.Coverage() + int64_t{y} * kWidth, kWidth, bytes + int64_t{y} * stride);
  cairo_surface_mark_dirty(mask);
  cairo_t* cr = cairo_create(dst);
  cairo_set_source_rgba(cr, 0xC0 / 255.0, 0x80 / 255.0, 0x30 / 255.0, 1.0);
  RunCairo(state, dst, kPixels, [&] { cairo_mask_surface(cr, mask, 0, 0); });
  cairo_destroy(cr);
  cairo_surface_destroy(mask);
  cairo_surface_destroy(dst);
  state.SetLabel(state.range(0) == 1 ? "glyphs" : "random");
}
BENCHMARK(BM_CairoMask)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CairoStretchBilinear(benchmark::State& state) {
  cairo_surface_t* src = RandomSurface(512, 512, 2);
  cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 1024);
  cairo_t* cr = cairo_create(dst);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_scale(cr, 2.0, 2.0);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  RunCairo(state, dst, 1024 * 1024, [&] { cairo_paint(cr); });
  cairo_destroy(cr);
  cairo_surface_destroy(dst);
  cairo_surface_destroy(src);
}
BENCHMARK(BM_CairoStretchBilinear)->Unit(benchmark::kMicrosecond);

void BM_CairoRepeat(benchmark::State& state) {
  cairo_surface_t* tile = RandomSurface(64, 64, 4);
  cairo_surface_t* dst = RandomSurface(kWidth, kHeight, 1);
  cairo_t* cr = cairo_create(dst);
  cairo_set_source_surface(cr, tile, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
  RunCairo(state, dst, kPixels, [&] { cairo_paint(cr); });
  cairo_destroy(cr);
  cairo_surface_destroy(dst);
  cairo_surface_destroy(tile);
}
BENCHMARK(BM_CairoRepeat)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
