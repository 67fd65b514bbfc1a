// Rectangles, gradients and lines of the software drawer on a 1920 x 1080 image, beside cairo's
// image backend drawing the same shapes one call each (fill, 1-pixel stroke at pixel centres,
// linear gradient, anti-aliased 1-pixel lines). Premultiplied versus straight alpha: the same
// work, not the same arithmetic.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/blend/ZBlendMode.h"

#ifdef LOWDRIFT_HAVE_PIXMAN_CAIRO
#include "bench/CairoImageTarget.h"
#endif

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int kOutlines = 10000;
constexpr int kSegments = 100000;
constexpr int32_t kSegmentReach = 64;

struct Segment {
  double x0, y0, x1, y1;
};

// Segments up to 64 pixels long in both axes, as graphs and widgets draw them.
std::vector<Segment> RandomSegments() {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> at(0.0, 1.0);
  std::vector<Segment> segments(kSegments);
  for (Segment& s : segments) {
    s.x0 = at(rng) * (kWidth - kSegmentReach);
    s.y0 = at(rng) * (kHeight - kSegmentReach);
    s.x1 = s.x0 + at(rng) * kSegmentReach;
    s.y1 = s.y0 + at(rng) * kSegmentReach;
  }
  return segments;
}

std::vector<ZPoint> RandomCorners() {
  std::mt19937 rng(9);
  std::vector<ZPoint> corners(kOutlines);
  for (ZPoint& p : corners)
    p = {int32_t(rng() % (kWidth - 40)), int32_t(rng() % (kHeight - 20))};
  return corners;
}

// Arg: 0 opaque, 1 translucent.
uint32_t FillColor(const benchmark::State& state) {
  return state.range(0) == 0 ? 0xFF3060C0u : 0x803060C0u;
}

struct Target {
  ZBitmap bitmap{ZSize{kWidth, kHeight}};
  ZDrawerToZBitmap drawer{&bitmap};
};

void BM_FillRectangle(benchmark::State& state) {
  Target t;
  const uint32_t color = FillColor(state);
  for (auto _ : state) {
    ZRect r{0, 0, kWidth - 1, kHeight - 1};
    t.drawer.FillRectangle(r, color, ZBlendModes::AlphaBlend);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillRectangle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Outlines(benchmark::State& state) {
  Target t;
  const std::vector<ZPoint> corners = RandomCorners();
  const uint32_t color = FillColor(state);
  for (auto _ : state) {
    for (const ZPoint p : corners) {
      ZRect r{p.x, p.y, p.x + 39, p.y + 19};
      t.drawer.Rectangle(r, color, ZBlendModes::AlphaBlend);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Outlines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg: 1 along x (a column per step), 2 along y (a row per step). Opaque ends: the inner
// lines have alpha 254 and are mixed.
void BM_Gradient(benchmark::State& state) {
  Target t;
  const auto direction = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    ZRect r{0, 0, kWidth - 1, kHeight - 1};
    t.drawer.FillRectangleGradient(r, 0xFF000000u, 0xFFFFFFFFu, direction,
                                   ZBlendModes::AlphaBlend);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Gradient)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_Lines(benchmark::State& state) {
  Target t;
  const std::vector<Segment> segments = RandomSegments();
  const ZPen pen{0xFF3060C0u, 1, ZBlendModes::AlphaBlend};
  for (auto _ : state) {
    for (const Segment& s : segments)
      t.drawer.Line(ZPoint{int32_t(s.x0), int32_t(s.y0)}, ZPoint{int32_t(s.x1), int32_t(s.y1)},
                    pen);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Lines)->Unit(benchmark::kMicrosecond);

void BM_LinesF(benchmark::State& state) {
  Target t;
  const std::vector<Segment> segments = RandomSegments();
  const ZPen pen{0xFF3060C0u, 1, ZBlendModes::AlphaBlend};
  for (auto _ : state) {
    for (const Segment& s : segments)
      t.drawer.Line(ZDoublePoint{s.x0, s.y0}, ZDoublePoint{s.x1, s.y1}, pen);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LinesF)->Unit(benchmark::kMicrosecond);

#ifdef LOWDRIFT_HAVE_PIXMAN_CAIRO
struct CairoTarget : CairoImageTarget {
  CairoTarget() : CairoImageTarget(kWidth, kHeight) {}
};

void SetColor(cairo_t* cr, const benchmark::State& state) {
  cairo_set_source_rgba(cr, 0x30 / 255.0, 0x60 / 255.0, 0xC0 / 255.0,
                        state.range(0) == 0 ? 1.0 : 128 / 255.0);
}

void BM_CairoFill(benchmark::State& state) {
  CairoTarget t;
  SetColor(t.cr(), state);
  for (auto _ : state) {
    cairo_rectangle(t.cr(), 0, 0, kWidth, kHeight);
    cairo_fill(t.cr());
    t.Flush();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CairoFill)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CairoOutlines(benchmark::State& state) {
  CairoTarget t;
  const std::vector<ZPoint> corners = RandomCorners();
  SetColor(t.cr(), state);
  cairo_set_line_width(t.cr(), 1.0);
  for (auto _ : state) {
    for (const ZPoint p : corners) {
      cairo_rectangle(t.cr(), p.x + 0.5, p.y + 0.5, 39, 19);
      cairo_stroke(t.cr());
    }
    t.Flush();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CairoOutlines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same shape as BM_Gradient: opaque end lines and alpha 254 between them, so cairo mixes the
// inner lines too (two opaque stops alone would let it copy a precomputed row).
void BM_CairoGradient(benchmark::State& state) {
  constexpr double kInner = 254.0 / 255.0;
  constexpr double kEdge = 1e-6;
  CairoTarget t;
  const bool alongX = state.range(0) == 1;
  cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, alongX ? kWidth : 0,
                                                         alongX ? 0 : kHeight);
  cairo_pattern_add_color_stop_rgba(pattern, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(pattern, kEdge, 0, 0, 0, kInner);
  cairo_pattern_add_color_stop_rgba(pattern, 1 - kEdge, 1, 1, 1, kInner);
  cairo_pattern_add_color_stop_rgba(pattern, 1, 1, 1, 1, 1);
  cairo_set_source(t.cr(), pattern);
  for (auto _ : state) {
    cairo_rectangle(t.cr(), 0, 0, kWidth, kHeight);
    cairo_fill(t.cr());
    t.Flush();
    benchmark::ClobberMemory();
  }
  cairo_pattern_destroy(pattern);
}
BENCHMARK(BM_CairoGradient)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Anti-aliased 1-pixel lines; Arg 1 with the ends on pixel centres as the integer lines.
void BM_CairoLines(benchmark::State& state) {
  CairoTarget t;
  const std::vector<Segment> segments = RandomSegments();
  cairo_set_source_rgba(t.cr(), 0x30 / 255.0, 0x60 / 255.0, 0xC0 / 255.0, 1.0);
  cairo_set_line_width(t.cr(), 1.0);
  const bool centred = state.range(0) == 1;
  for (auto _ : state) {
    for (const Segment& s : segments) {
      if (centred) {
        cairo_move_to(t.cr(), int32_t(s.x0) + 0.5, int32_t(s.y0) + 0.5);
        cairo_line_to(t.cr(), int32_t(s.x1) + 0.5, int32_t(s.y1) + 0.5);
      } else {
        cairo_move_to(t.cr(), s.x0 + 0.5, s.y0 + 0.5);
        cairo_line_to(t.cr(), s.x1 + 0.5, s.y1 + 0.5);
      }
      cairo_stroke(t.cr());
    }
    t.Flush();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CairoLines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
