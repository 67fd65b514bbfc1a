// Bit-block transfers of a 1920 x 1080 image in every blend mode, beside memcpy of the same
// bytes and, for AlphaBlend and Add, beside pixman's and cairo's image compositing of the same
// image (OVER and ADD on premultiplied pixels: the same work, not the same arithmetic).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/PixelRate.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/blend/ZBlendMode.h"

#ifdef LOWDRIFT_HAVE_PIXMAN_CAIRO
#include <cairo.h>
#include <pixman.h>
#endif

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

// Random colours; a quarter of the pixels opaque, a quarter transparent, the rest in between,
// as in skin images with soft edges.
void FillImage(uint32_t* pixels, uint32_t seed, bool premultiply) {
  std::mt19937 rng(seed);
  for (int64_t i = 0; i < kPixels; ++i) {
    const uint32_t r = rng();
    const uint32_t kind = r & 3;
    uint32_t alpha = kind == 0 ? 255 : kind == 1 ? 0 : (r >> 24);
    uint32_t color = rng() & 0x00FFFFFFu;
    if (premultiply) {
      uint32_t out = 0;
      for (int shift = 0; shift <= 16; shift += 8)
        out |= ((((color >> shift) & 255) * alpha + 127) / 255) << shift;
      color = out;
    }
    pixels[i] = (alpha << 24) | color;
  }
}

void BM_BitBlt(benchmark::State& state) {
  const ZBlendMode mode = static_cast<ZBlendMode>(state.range(0));
  ZBitmap target(ZSize{kWidth, kHeight});
  ZBitmap source(ZSize{kWidth, kHeight});
  FillImage(target.Pixels(), 1, false);
  FillImage(source.Pixels(), 2, false);
  ZDrawerToZBitmap drawer(&target);
  const ZRect all{0, 0, kWidth - 1, kHeight - 1};
  for (auto _ : state) {
    drawer.BitBlt(all, source, ZPoint{}, 255, mode);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  state.SetLabel(ZBlendModeNames[static_cast<size_t>(mode)]);
  SetPixelRate(state, kPixels);
}
BENCHMARK(BM_BitBlt)->DenseRange(1, 26)->Unit(benchmark::kMicrosecond);

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint32_t> from(kPixels, 0x80402010u), to(kPixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), sizeof(uint32_t) * kPixels);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  SetPixelRate(state, kPixels);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

#ifdef LOWDRIFT_HAVE_PIXMAN_CAIRO
// Arg 0: OVER (AlphaBlend), 1: ADD (Add).
void BM_Pixman(benchmark::State& state) {
  std::vector<uint32_t> target(kPixels), source(kPixels);
  FillImage(target.data(), 1, true);
  FillImage(source.data(), 2, true);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                                 target.data(), kWidth * 4);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                                 source.data(), kWidth * 4);
  const pixman_op_t op = state.range(0) == 0 ? PIXMAN_OP_OVER : PIXMAN_OP_ADD;
  for (auto _ : state) {
    pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetLabel(state.range(0) == 0 ? "OVER" : "ADD");
  SetPixelRate(state, kPixels);
}
BENCHMARK(BM_Pixman)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Cairo(benchmark::State& state) {
  cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  for (cairo_surface_t* surface : {dst, src}) {
    cairo_surface_flush(surface);
    FillImage(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)),
              surface == dst ? 1 : 2, true);
    cairo_surface_mark_dirty(surface);
  }
  cairo_t* cr = cairo_create(dst);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_set_operator(cr, state.range(0) == 0 ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_ADD);
  for (auto _ : state) {
    cairo_paint(cr);
    cairo_surface_flush(dst);
    benchmark::ClobberMemory();
  }
  cairo_destroy(cr);
  cairo_surface_destroy(src);
  cairo_surface_destroy(dst);
  state.SetLabel(state.range(0) == 0 ? "OVER" : "ADD");
  SetPixelRate(state, kPixels);
}
BENCHMARK(BM_Cairo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
