// The software drawer's scaled image operations beside cairo's image backend drawing the same
// (a bilinear scaled paint, repeated-and-scaled edge paints, a rotated bilinear paint, a paint
// clipped to a pie; premultiplied pixels, so the same work, not the same arithmetic).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "bench/PixelRate.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/blend/ZBlendMode.h"

#ifdef LOWDRIFT_HAVE_PIXMAN_CAIRO
#include <cairo.h>
#endif

namespace {

constexpr double kPi = std::numbers::pi;
// The knob arc's gap on both sides of straight down.
constexpr double kGap = kPi / 6;

// Random colours, a quarter of them half transparent and a quarter transparent.
void FillImage(uint32_t* pixels, int64_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t r = rng();
    const uint32_t alpha = (r & 3) == 0 ? 0x80u : (r & 3) == 1 ? 0u : 0xFFu;
    pixels[i] = (r >> 8) | (alpha << 24);
  }
}

// A knob face: an opaque disc with a soft rim on transparent corners.
void FillKnob(uint32_t* pixels, int32_t size) {
  const double centre = (size - 1) * 0.5;
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      const double d = std::hypot(x - centre, y - centre);
      const double cover = std::clamp(centre - d, 0.0, 1.0);
      const auto alpha = static_cast<uint32_t>(cover * 255.0);
      pixels[x + y * size] = (alpha << 24) | (uint32_t(x * 2) << 16) | (uint32_t(y * 2) << 8) | 0x40u;
    }
}

ZBitmap Image(ZSize size, uint32_t seed) {
  ZBitmap b(size);
  FillImage(b.Pixels(), int64_t{size.width} * size.height, seed);
  return b;
}

// Arg: the blend mode (1 AlphaBlend, 12 Copy).
void BM_StretchBlt(benchmark::State& state) {
  const ZBitmap source = Image({256, 256}, 2);
  ZBitmap target = Image({1024, 1024}, 1);
  ZDrawerToZBitmap drawer(&target);
  const auto mode = static_cast<ZBlendMode>(state.range(0));
  RunDrawing(state, target, 1024 * 1024, [&] {
    drawer.StretchBlt(ZRect{0, 0, 1023, 1023}, source, ZRect{0, 0, 255, 255}, 255, mode);
  });
  state.SetLabel(ZBlendModeNames[static_cast<size_t>(mode)]);
}
BENCHMARK(BM_StretchBlt)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);

// A 64 x 64 frame with 16-pixel corners around 1024 x 768: corners copied, the edges stretched
// along and repeated across (StretchBltV above and below, StretchBltH left and right), no centre.
constexpr int32_t kFrame = 64;
constexpr int32_t kCorner = 16;
constexpr int32_t kFrameW = 1024;
constexpr int32_t kFrameH = 768;
constexpr int64_t kEdgePixels =
    2 * int64_t{kFrameW} * kCorner + 2 * int64_t{kFrameH - 2 * kCorner} * kCorner;

void BM_NineSliceEdges(benchmark::State& state) {
  const ZBitmap frame = Image({kFrame, kFrame}, 3);
  ZBitmap target = Image({kFrameW, kFrameH}, 1);
  ZDrawerToZBitmap drawer(&target);
  RunDrawing(state, target, kEdgePixels, [&] {
    drawer.DrawBitmapWithBorders(ZRect{0, 0, kFrameW - 1, kFrameH - 1}, frame,
                                 ZRect{0, 0, kFrame - 1, kFrame - 1}, ZSize{kCorner, kCorner},
                                 ZBitmapLayouts::Disabled, ZBitmapLayouts::HPattern,
                                 ZBitmapLayouts::VPattern, 255, ZBlendModes::AlphaBlend, 1.0);
  });
}
BENCHMARK(BM_NineSliceEdges)->Unit(benchmark::kMicrosecond);

// One 128 x 128 knob turned to a new angle each time.
void BM_RotatedBlt(benchmark::State& state) {
  ZBitmap knob(ZSize{128, 128});
  FillKnob(knob.Pixels(), 128);
  ZBitmap target = Image({128, 128}, 1);
  ZDrawerToZBitmap drawer(&target);
  float angle = 0.3f;
  RunDrawing(state, target, 128 * 128, [&] {
    drawer.RotatedBlt(ZRect{0, 0, 127, 127}, knob, ZRect{0, 0, 127, 127}, angle, 255,
                      ZBlendModes::AlphaBlend);
    angle += 0.01f;
  });
}
BENCHMARK(BM_RotatedBlt)->Unit(benchmark::kMicrosecond);

// The arc of a value at three quarters of a knob's travel.
void BM_StretchBltArc(benchmark::State& state) {
  const ZBitmap source = Image({256, 256}, 2);
  ZBitmap target = Image({256, 256}, 1);
  ZDrawerToZBitmap drawer(&target);
  const double end = kGap + 0.75 * (2 * kPi - 2 * kGap);
  RunDrawing(state, target, 256 * 256, [&] {
    drawer.StretchBltArc(ZRect{0, 0, 255, 255}, source, ZRect{0, 0, 255, 255}, kGap, end, 255,
                         ZBlendModes::AlphaBlend);
  });
}
BENCHMARK(BM_StretchBltArc)->Unit(benchmark::kMicrosecond);

#ifdef LOWDRIFT_HAVE_PIXMAN_CAIRO

cairo_surface_t* Surface(int32_t width, int32_t height, uint32_t seed) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(surface);
  auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
  FillImage(pixels, int64_t{width} * height, seed);
  // cairo's pixels are premultiplied.
  for (int64_t i = 0; i < int64_t{width} * height; ++i) {
    const uint32_t a = pixels[i] >> 24;
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) out |= (((pixels[i] >> shift) & 255u) * a / 255) << shift;
    pixels[i] = out;
  }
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

void BM_CairoStretch(benchmark::State& state) {
  cairo_surface_t* src = Surface(256, 256, 2);
  cairo_surface_t* dst = Surface(1024, 1024, 1);
  cairo_t* cr = cairo_create(dst);
  cairo_scale(cr, 1023.0 / 255.0, 1023.0 / 255.0);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  RunCairo(state, dst, 1024 * 1024, [&] { cairo_paint(cr); });
  cairo_destroy(cr);
  cairo_surface_destroy(dst);
  cairo_surface_destroy(src);
}
BENCHMARK(BM_CairoStretch)->Unit(benchmark::kMicrosecond);

// The four corners copied and the four edges each a repeating pattern scaled along its length,
// painted into its rectangle.
void BM_CairoNineSliceEdges(benchmark::State& state) {
  cairo_surface_t* frame = Surface(kFrame, kFrame, 3);
  cairo_surface_t* dst = Surface(kFrameW, kFrameH, 1);
  cairo_t* cr = cairo_create(dst);
  const auto piece = [&](double x, double y, double w, double h, double sx, double sy,
                         double scaleX, double scaleY, bool repeat) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scaleX, scaleY);
    cairo_set_source_surface(cr, frame, -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    if (repeat) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    cairo_paint(cr);
    cairo_restore(cr);
  };
  const double c = kCorner;
  const double along = (kFrameW - 2 * c) / (kFrame - 2 * c);
  const double down = (kFrameH - 2 * c) / (kFrame - 2 * c);
  RunCairo(state, dst, kEdgePixels, [&] {
    piece(0, 0, c, c, 0, 0, 1, 1, false);
    piece(kFrameW - c, 0, c, c, kFrame - c, 0, 1, 1, false);
    piece(0, kFrameH - c, c, c, 0, kFrame - c, 1, 1, false);
    piece(kFrameW - c, kFrameH - c, c, c, kFrame - c, kFrame - c, 1, 1, false);
    piece(c, 0, kFrameW - 2 * c, c, c, 0, along, 1, true);
    piece(c, kFrameH - c, kFrameW - 2 * c, c, c, kFrame - c, along, 1, true);
    piece(0, c, c, kFrameH - 2 * c, 0, c, 1, down, true);
    piece(kFrameW - c, c, c, kFrameH - 2 * c, kFrame - c, c, 1, down, true);
  });
  cairo_destroy(cr);
  cairo_surface_destroy(dst);
  cairo_surface_destroy(frame);
}
BENCHMARK(BM_CairoNineSliceEdges)->Unit(benchmark::kMicrosecond);

void BM_CairoRotated(benchmark::State& state) {
  cairo_surface_t* knob = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 128, 128);
  cairo_surface_flush(knob);
  FillKnob(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(knob)), 128);
  cairo_surface_mark_dirty(knob);
  cairo_surface_t* dst = Surface(128, 128, 1);
  cairo_t* cr = cairo_create(dst);
  double angle = 0.3;
  RunCairo(state, dst, 128 * 128, [&] {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 128, 128);
    cairo_clip(cr);
    cairo_translate(cr, 63.5, 63.5);
    cairo_rotate(cr, -angle);
    cairo_translate(cr, -63.5, -63.5);
    cairo_set_source_surface(cr, knob, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    angle += 0.01;
  });
  cairo_destroy(cr);
  cairo_surface_destroy(dst);
  cairo_surface_destroy(knob);
}
BENCHMARK(BM_CairoRotated)->Unit(benchmark::kMicrosecond);

// The same sector as BM_StretchBltArc: a pie from the centre, clipped, then a 1:1 paint.
void BM_CairoArc(benchmark::State& state) {
  cairo_surface_t* src = Surface(256, 256, 2);
  cairo_surface_t* dst = Surface(256, 256, 1);
  cairo_t* cr = cairo_create(dst);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Arc angles run clockwise from straight down; cairo's from the x axis towards y (down).
  const double end = kGap + 0.75 * (2 * kPi - 2 * kGap);
  RunCairo(state, dst, 256 * 256, [&] {
    cairo_save(cr);
    cairo_move_to(cr, 127.5, 127.5);
    cairo_arc(cr, 127.5, 127.5, 200.0, kPi / 2 + kGap, kPi / 2 + end);
    cairo_close_path(cr);
    cairo_clip(cr);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
  });
  cairo_destroy(cr);
  cairo_surface_destroy(dst);
  cairo_surface_destroy(src);
}
BENCHMARK(BM_CairoArc)->Unit(benchmark::kMicrosecond);

#endif

}  // namespace
