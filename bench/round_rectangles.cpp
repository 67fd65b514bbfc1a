// The software drawer's rounded rectangles: a 400 x 300 panel filled with radius 8 against the
// plain FillRectangle of the same size, 10k small outlines, and a sweep of both over every
// blend mode; beside cairo's image backend filling and stroking the same rounded paths
// (anti-aliased differently, so only the speed compares).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"

#ifdef LOWDRIFT_HAVE_PIXMAN_CAIRO
#include "bench/CairoImageTarget.h"
#endif

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr double kPi = 3.14159265358979323846;

// Arg 0: opaque, 1: alpha 0xC0.
uint32_t PanelColor(const benchmark::State& state) {
  return state.range(1) == 0 ? 0xFF40A0E0u : 0xC040A0E0u;
}

std::vector<ZPoint> Corners() {
  std::mt19937 rng(8);
  std::vector<ZPoint> corners;
  for (int32_t i = 0; i < 10000; ++i)
    corners.push_back(ZPoint{static_cast<int32_t>(rng() % (kWidth - 40)),
                             static_cast<int32_t>(rng() % (kHeight - 20))});
  return corners;
}

struct Target {
  Target() { bitmap.Fill(0xFF202020u); }
  ZBitmap bitmap{ZSize{kWidth, kHeight}};
  ZDrawerToZBitmap drawer{&bitmap};
};

constexpr ZRect kPanel{100, 100, 499, 399};

// Args: mode, opacity. The panel filled by fill(drawer, colour, mode).
template <class Fill>
void FillPanel(benchmark::State& state, Fill fill) {
  Target t;
  const auto mode = static_cast<ZBlendMode>(state.range(0));
  const uint32_t color = PanelColor(state);
  for (auto _ : state) {
    fill(t.drawer, color, mode);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 400 * 300);
}

void BM_FillRoundRectangle(benchmark::State& state) {
  FillPanel(state, [](ZDrawer& drawer, uint32_t color, ZBlendMode mode) {
    drawer.FillRoundRectangle(kPanel, 8, color, mode);
  });
}
BENCHMARK(BM_FillRoundRectangle)
    ->Args({ZBlendModes::AlphaBlend, 0})
    ->Args({ZBlendModes::AlphaBlend, 1})
    ->Args({ZBlendModes::Copy, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_FillRectangle(benchmark::State& state) {
  FillPanel(state, [](ZDrawer& drawer, uint32_t color, ZBlendMode mode) {
    ZRect r = kPanel;
    drawer.FillRectangle(r, color, mode);
  });
}
BENCHMARK(BM_FillRectangle)
    ->Args({ZBlendModes::AlphaBlend, 0})
    ->Args({ZBlendModes::AlphaBlend, 1})
    ->Args({ZBlendModes::Copy, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_RoundRectangles(benchmark::State& state) {
  Target t;
  const std::vector<ZPoint> corners = Corners();
  const uint32_t color = PanelColor(state);
  for (auto _ : state) {
    for (const ZPoint& p : corners)
      t.drawer.RoundRectangle(ZRect{p.x, p.y, p.x + 39, p.y + 19}, 6, color,
                              static_cast<ZBlendMode>(state.range(0)));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RoundRectangles)->Args({ZBlendModes::AlphaBlend, 1})->Unit(benchmark::kMicrosecond);

// Every mode, translucent: a slow path shows as an outlier.
void BM_FillRoundRectangleModes(benchmark::State& state) { BM_FillRoundRectangle(state); }
BENCHMARK(BM_FillRoundRectangleModes)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 26, 1), {1}})
    ->Unit(benchmark::kMicrosecond);

void BM_RoundRectanglesModes(benchmark::State& state) { BM_RoundRectangles(state); }
BENCHMARK(BM_RoundRectanglesModes)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 26, 1), {1}})
    ->Unit(benchmark::kMicrosecond);

#ifdef LOWDRIFT_HAVE_PIXMAN_CAIRO

struct CairoTarget : CairoImageTarget {
  CairoTarget() : CairoImageTarget(kWidth, kHeight) {}
};

void RoundedPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void SetPanelColor(cairo_t* cr, const benchmark::State& state) {
  cairo_set_source_rgba(cr, 0x40 / 255.0, 0xA0 / 255.0, 0xE0 / 255.0,
                        state.range(0) == 0 ? 1.0 : 0xC0 / 255.0);
}

// Arg: opacity as above.
void BM_CairoFillRoundRectangle(benchmark::State& state) {
  CairoTarget t;
  SetPanelColor(t.cr(), state);
  for (auto _ : state) {
    RoundedPath(t.cr(), 100, 100, 400, 300, 8);
    cairo_fill(t.cr());
    t.Flush();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 400 * 300);
}
BENCHMARK(BM_CairoFillRoundRectangle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CairoStrokeRoundRectangles(benchmark::State& state) {
  CairoTarget t;
  const std::vector<ZPoint> corners = Corners();
  SetPanelColor(t.cr(), state);
  cairo_set_line_width(t.cr(), 1.0);
  for (auto _ : state) {
    for (const ZPoint& p : corners) {
      RoundedPath(t.cr(), p.x + 0.5, p.y + 0.5, 39, 19, 6);
      cairo_stroke(t.cr());
    }
    t.Flush();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CairoStrokeRoundRectangles)->Arg(1)->Unit(benchmark::kMicrosecond);

#endif

}  // namespace
