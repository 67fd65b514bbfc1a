// Bit-block transfers of a 1920 x 1080 image in every blend mode, beside memcpy of the same
// bytes and, for AlphaBlend and Add, beside pixman's and cairo's image compositing of the same
// image (OVER and ADD on premultiplied pixels: the same work, not the same arithmetic).
//
// BM_AddToPixman: BitBlt Add against pixman's PIXMAN_OP_ADD on the same picture, timed in
// turn in every iteration: each side adds a 1920 x 1080 ARGB32 source at full opacity into its
// copy of one target, restored (untimed) before each pass so that every pass adds the same
// non-repeating content into an unsaturated target. Add weighs a straight colour by its alpha,
// ADD sums premultiplied bytes: our source is the picture's straight colours, pixman's the same
// picture premultiplied, and before timing the two results are checked to agree in B, G and R
// within 1 (the premultiplication's rounding; pixman's alpha is a sum, Add's stays). Counters:
// the medians of the per-iteration times of each side and of their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchMedian.h"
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
const ZRect kWhole{0, 0, kWidth - 1, kHeight - 1};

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
  for (auto _ : state) {
    drawer.BitBlt(kWhole, source, ZPoint{}, 255, mode);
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
// pixman's view of a whole image's pixels.
pixman_image_t* PixmanImage(std::vector<uint32_t>& pixels) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
}

// Arg 0: OVER (AlphaBlend), 1: ADD (Add).
void BM_Pixman(benchmark::State& state) {
  std::vector<uint32_t> target(kPixels), source(kPixels);
  FillImage(target.data(), 1, true);
  FillImage(source.data(), 2, true);
  pixman_image_t* dst = PixmanImage(target);
  pixman_image_t* src = PixmanImage(source);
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

// The first pixel whose B, G or R differ by more than 1, -1 where none does.
int64_t FirstColorMismatch(const uint32_t* ours, const uint32_t* theirs) {
  for (int64_t i = 0; i < kPixels; ++i)
    for (int shift = 0; shift <= 16; shift += 8) {
      const int a = static_cast<int>((ours[i] >> shift) & 255u);
      const int b = static_cast<int>((theirs[i] >> shift) & 255u);
      if (std::abs(a - b) > 1) return i;
    }
  return -1;
}

void BM_AddToPixman(benchmark::State& state) {
  std::vector<uint32_t> start(kPixels), theirs(kPixels), premultiplied(kPixels);
  FillImage(start.data(), 1, true);
  ZBitmap ours(ZSize{kWidth, kHeight});
  ZBitmap straight(ZSize{kWidth, kHeight});
  FillImage(straight.Pixels(), 2, false);
  FillImage(premultiplied.data(), 2, true);
  ZDrawerToZBitmap drawer(&ours);
  pixman_image_t* dst = PixmanImage(theirs);
  pixman_image_t* src = PixmanImage(premultiplied);
  const auto restore = [&](uint32_t* target) {
    std::memcpy(target, start.data(), sizeof(uint32_t) * kPixels);
  };
  const auto addOurs = [&] { drawer.BitBlt(kWhole, straight, ZPoint{}, 255, ZBlendModes::Add); };
  const auto addTheirs = [&] {
    pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
  };
  restore(ours.Pixels());
  restore(theirs.data());
  addOurs();
  addTheirs();
  const int64_t mismatch = FirstColorMismatch(ours.Pixels(), theirs.data());
  if (mismatch >= 0) {
    state.SkipWithError(("the results differ at pixel " + std::to_string(mismatch)).c_str());
  } else {
    using Clock = std::chrono::steady_clock;
    const auto timed = [](auto pass) {
      const auto begin = Clock::now();
      pass();
      benchmark::ClobberMemory();
      return std::chrono::duration<double>(Clock::now() - begin).count();
    };
    std::vector<double> oursSeconds, theirsSeconds, ratios;
    for (auto _ : state) {
      restore(ours.Pixels());
      const double mine = timed(addOurs);
      restore(theirs.data());
      const double other = timed(addTheirs);
      state.SetIterationTime(mine + other);
      oursSeconds.push_back(mine);
      theirsSeconds.push_back(other);
      ratios.push_back(mine / other);
    }
    state.counters["ours_us"] = detail::Median(oursSeconds) * 1e6;
    state.counters["pixman_us"] = detail::Median(theirsSeconds) * 1e6;
    state.counters["addToPixman"] = detail::Median(ratios);
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
}
BENCHMARK(BM_AddToPixman)->UseManualTime()->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
