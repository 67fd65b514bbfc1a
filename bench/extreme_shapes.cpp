// Shapes of int32-range size through a 64 x 64 bitmap: one FillTriangle with corners at the ends
// of the range, a graph with one point a billion rows above the bitmap, a polygon 10^8 rows tall
// and the outline of a circle of radius 10^9 that crosses the bitmap. Each row is the time of
// one call (AlphaBlend, except the graph's Copy); the walks are bounded by the rows and columns
// the bitmap shows, so every row stays well under a millisecond. Every call lands a few pixels
// beside the last, and the bitmap's pixel sum is kept so that no call is dropped.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZGraphColors.h"
#include "draw/blend/ZBlendMode.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr uint32_t kColor = 0xC02060A0u;

struct Target {
  ZBitmap bitmap{ZSize{64, 64}};
  ZDrawerToZBitmap drawer{&bitmap};
  int32_t shift = 0;

  // The next call's offset, 0..6 pixels.
  int32_t Next() { return shift = (shift + 1) % 7; }
  uint64_t Sum() const {
    uint64_t sum = 0;
    for (int32_t i = 0; i < 64 * 64; ++i) sum += bitmap.Pixels()[i];
    return sum;
  }
};

void BM_TriangleOfTheWholeRange(benchmark::State& state) {
  Target t;
  for (auto _ : state) {
    const int32_t s = t.Next();
    t.drawer.FillTriangle({kMin, kMin + s}, {kMax, 20 + s}, {10 + s, kMax}, kColor,
                          ZBlendModes::AlphaBlend);
  }
  benchmark::DoNotOptimize(t.Sum());
}
BENCHMARK(BM_TriangleOfTheWholeRange)->Unit(benchmark::kMicrosecond);

void BM_GraphWithAPointFarAbove(benchmark::State& state) {
  Target t;
  ZGraphColors colors(0, kColor);
  ZGraphPoints graph;
  for (const ZDoublePoint p : {ZDoublePoint{0, 10}, {20, -1e9}, {40, 30}, {63, 12}}) graph.Append(p);
  for (auto _ : state) {
    graph[1].x = 20 + t.Next();
    t.drawer.PaintHorizontalGraph(graph, 50, colors, ZBlendModes::Copy, ZPoint{});
  }
  benchmark::DoNotOptimize(t.Sum());
}
BENCHMARK(BM_GraphWithAPointFarAbove)->Unit(benchmark::kMicrosecond);

void BM_PolygonOfAHundredMillionRows(benchmark::State& state) {
  Target t;
  std::vector<ZPoint> points{{0, -50000000}, {60, 50000000}, {5, 50000000}, {-3, 0}};
  for (auto _ : state) {
    points[1].x = 60 - t.Next();
    t.drawer.FillPolygon(std::span<const ZPoint>(points), kColor, ZBlendModes::AlphaBlend, {});
  }
  benchmark::DoNotOptimize(t.Sum());
}
BENCHMARK(BM_PolygonOfAHundredMillionRows)->Unit(benchmark::kMicrosecond);

void BM_CircleOfRadiusABillion(benchmark::State& state) {
  Target t;
  constexpr int32_t kRadius = 1000000000;
  for (auto _ : state) {
    t.drawer.Circle({32 + t.Next(), 20 + kRadius}, kRadius, kColor, ZBlendModes::AlphaBlend);
  }
  benchmark::DoNotOptimize(t.Sum());
}
BENCHMARK(BM_CircleOfRadiusABillion)->Unit(benchmark::kMicrosecond);

}  // namespace
