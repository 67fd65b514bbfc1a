// The software drawer's shapes: graph fills, a 4096-point poly-line, a polygon star, small and
// large discs, a circle outline; beside cairo's image backend filling and stroking the same paths
// aliased (CAIRO_ANTIALIAS_NONE), as the drawer fills and strokes them: like with like.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZGraphColors.h"

#ifdef LOWDRIFT_HAVE_PIXMAN_CAIRO
#include <cairo.h>
#endif

namespace {

constexpr uint32_t kColor = 0xC040A0E0u;
constexpr double kPi = 3.14159265358979323846;

std::vector<ZDoublePoint> GraphPoints() {
  std::vector<ZDoublePoint> points;
  for (int32_t i = 0; i < 2048; ++i)
    points.push_back(ZDoublePoint{i * 1023.0 / 2047.0, 150.0 + 120.0 * std::sin(i * 0.01) *
                                                                    std::cos(i * 0.037)});
  return points;
}

std::vector<ZDoublePoint> StarPoints() {
  std::vector<ZDoublePoint> points;
  for (int32_t i = 0; i < 100; ++i) {
    const double radius = i % 2 == 0 ? 250.0 : 100.0;
    const double angle = i * 2.0 * kPi / 100.0;
    points.push_back(ZDoublePoint{256.0 + radius * std::cos(angle), 256.0 + radius * std::sin(angle)});
  }
  return points;
}

std::vector<ZPoint> Centres() {
  std::mt19937 rng(7);
  std::vector<ZPoint> centres;
  for (int32_t i = 0; i < 10000; ++i)
    centres.push_back(ZPoint{static_cast<int32_t>(rng() % 1024), static_cast<int32_t>(rng() % 1024)});
  return centres;
}

void BM_PaintHorizontalGraph(benchmark::State& state) {
  ZBitmap bitmap(ZSize{1024, 300});
  ZDrawerToZBitmap drawer(&bitmap);
  const std::vector<ZDoublePoint> source = GraphPoints();
  ZGraphPoints points;
  for (const ZDoublePoint& p : source) points.Append(p);
  ZGraphColors colors(kColor, kColor);
  for (auto _ : state) drawer.PaintHorizontalGraph(points, 299, colors, ZBlendModes::AlphaBlend, ZPoint{});
  benchmark::DoNotOptimize(bitmap.Pixels()[0]);
}
BENCHMARK(BM_PaintHorizontalGraph)->Unit(benchmark::kMicrosecond);

void BM_PolyLineF(benchmark::State& state) {
  ZBitmap bitmap(ZSize{1024, 300});
  ZDrawerToZBitmap drawer(&bitmap);
  std::vector<ZDoublePoint> points;
  for (int32_t i = 0; i < 4096; ++i)
    points.push_back(ZDoublePoint{i * 1023.0 / 4095.0, 150.0 + 120.0 * std::sin(i * 0.005) *
                                                                    std::cos(i * 0.0185)});
  const ZPen pen{kColor, 1, ZBlendModes::AlphaBlend};
  for (auto _ : state) drawer.PolyLineF(points, pen, ZPoint{});
  benchmark::DoNotOptimize(bitmap.Pixels()[0]);
}
BENCHMARK(BM_PolyLineF)->Unit(benchmark::kMicrosecond);

void BM_FillPolygonStar(benchmark::State& state) {
  ZBitmap bitmap(ZSize{512, 512});
  ZDrawerToZBitmap drawer(&bitmap);
  const std::vector<ZDoublePoint> star = StarPoints();
  for (auto _ : state)
    drawer.FillPolygon(std::span<const ZDoublePoint>(star), kColor, ZBlendModes::AlphaBlend, ZPoint{});
  benchmark::DoNotOptimize(bitmap.Pixels()[0]);
}
BENCHMARK(BM_FillPolygonStar)->Unit(benchmark::kMicrosecond);

void BM_FillCircles(benchmark::State& state) {
  ZBitmap bitmap(ZSize{1024, 1024});
  ZDrawerToZBitmap drawer(&bitmap);
  const std::vector<ZPoint> centres = Centres();
  const int32_t radius = static_cast<int32_t>(state.range(0));
  for (auto _ : state)
    for (const ZPoint& c : centres) drawer.FillCircle(c, radius, kColor, ZBlendModes::AlphaBlend);
  benchmark::DoNotOptimize(bitmap.Pixels()[0]);
}
BENCHMARK(BM_FillCircles)->Arg(6)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_Circle(benchmark::State& state) {
  ZBitmap bitmap(ZSize{256, 256});
  ZDrawerToZBitmap drawer(&bitmap);
  for (auto _ : state) drawer.Circle(ZPoint{128, 128}, 100, kColor, ZBlendModes::AlphaBlend);
  benchmark::DoNotOptimize(bitmap.Pixels()[0]);
}
BENCHMARK(BM_Circle)->Unit(benchmark::kMicrosecond);

#ifdef LOWDRIFT_HAVE_PIXMAN_CAIRO

struct CairoTarget {
  explicit CairoTarget(int width, int height)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        cr(cairo_create(surface)) {
    cairo_set_source_rgba(cr, 0xE0 / 255.0, 0xA0 / 255.0, 0x40 / 255.0, 0xC0 / 255.0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  }
  CairoTarget(const CairoTarget&) = delete;
  CairoTarget& operator=(const CairoTarget&) = delete;
  ~CairoTarget() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  cairo_surface_t* surface;
  cairo_t* cr;
};

// The outline through points, left open.
void CairoPath(cairo_t* cr, const std::vector<ZDoublePoint>& points) {
  cairo_move_to(cr, points[0].x, points[0].y);
  for (const ZDoublePoint& p : points) cairo_line_to(cr, p.x, p.y);
}

void BM_CairoGraphFill(benchmark::State& state) {
  CairoTarget target(1024, 300);
  const std::vector<ZDoublePoint> points = GraphPoints();
  for (auto _ : state) {
    CairoPath(target.cr, points);
    cairo_line_to(target.cr, points.back().x, 299.0);
    cairo_line_to(target.cr, points[0].x, 299.0);
    cairo_close_path(target.cr);
    cairo_fill(target.cr);
  }
  cairo_surface_flush(target.surface);
}
BENCHMARK(BM_CairoGraphFill)->Unit(benchmark::kMicrosecond);

void BM_CairoStarFill(benchmark::State& state) {
  CairoTarget target(512, 512);
  const std::vector<ZDoublePoint> star = StarPoints();
  cairo_set_fill_rule(target.cr, CAIRO_FILL_RULE_WINDING);
  for (auto _ : state) {
    CairoPath(target.cr, star);
    cairo_close_path(target.cr);
    cairo_fill(target.cr);
  }
  cairo_surface_flush(target.surface);
}
BENCHMARK(BM_CairoStarFill)->Unit(benchmark::kMicrosecond);

void BM_CairoDiscs(benchmark::State& state) {
  CairoTarget target(1024, 1024);
  const std::vector<ZPoint> centres = Centres();
  const double radius = static_cast<double>(state.range(0));
  for (auto _ : state)
    for (const ZPoint& c : centres) {
      cairo_arc(target.cr, c.x + 0.5, c.y + 0.5, radius + 0.5, 0.0, 2.0 * kPi);
      cairo_fill(target.cr);
    }
  cairo_surface_flush(target.surface);
}
BENCHMARK(BM_CairoDiscs)->Arg(6)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_CairoCircleStroke(benchmark::State& state) {
  CairoTarget target(256, 256);
  cairo_set_line_width(target.cr, 1.0);
  for (auto _ : state) {
    cairo_arc(target.cr, 128.5, 128.5, 100.0, 0.0, 2.0 * kPi);
    cairo_stroke(target.cr);
  }
  cairo_surface_flush(target.surface);
}
BENCHMARK(BM_CairoCircleStroke)->Unit(benchmark::kMicrosecond);

#endif

}  // namespace
