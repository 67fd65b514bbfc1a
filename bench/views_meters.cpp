// The meter host on both sides:
// - feeding three gain-reduction meters (bars and curves) with stereo 512-sample blocks at
//   48 kHz, the time graph shown (goal: under 20 ns per sample);
// - painting a 1000-pixel time graph with two filled curves (goal: under 0.5 ms).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZControl.h"
#include "modulation/ZMeterSource.h"
#include "tests/views/meters/ZMeterTestKit.h"
#include "views/meters/ZGraphMeter.h"
#include "views/meters/ZMeterGroup.h"
#include "views/meters/ZMeters.h"

namespace {

constexpr int32_t kBlock = 512;

struct ZMeterRig {
  explicit ZMeterRig(int32_t width) : view(ZRect{0, 0, width - 1, 99}) {
    host.editorPresent = true;
    host.keepAlive = std::make_unique<ZEventLinks>();
    host.timeGraph = &view;
    for (ZMeterGroup& group : groups) {
      group.Build(ZString("GR"), ZString("GR"));
      group.Register(host);
    }
    host.Prepare(2, 48000.0);
    for (ZMeterGroup& group : groups) {
      group.GraphMeter()->AttachToGraph(view);
      group.GraphMeter()->ApplyCurveSettings();
    }
    host.UpdateHistories();
    left.resize(kBlock);
    right.resize(kBlock);
    for (int32_t i = 0; i < kBlock; ++i) {
      left[static_cast<size_t>(i)] = 0.6f + 0.4f * std::sin(0.01f * static_cast<float>(i));
      right[static_cast<size_t>(i)] = 0.9f - 0.3f * std::cos(0.02f * static_cast<float>(i));
    }
  }
  void Feed() {
    const float* channels[2] = {left.data(), right.data()};
    for (ZMeterGroup& group : groups) group.FeedBlock(channels, kBlock, 2);
  }

  ZTestMeterGraphView view;
  ZMeters host;
  std::array<ZMeterGroup, 3> groups;
  std::vector<float> left, right;
};

void BM_FeedMeterHost(benchmark::State& state) {
  ZMeterRig rig(1000);
  for (auto _ : state) {
    rig.Feed();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_sample"] = benchmark::Counter(
      kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FeedMeterHost);

void BM_PaintTimeGraph(benchmark::State& state) {
  ZMeterRig rig(1000);
  // Enough blocks to fill the graph, then two curves shown.
  for (int32_t b = 0; b < 1000 * 240 / kBlock + 1; ++b) rig.Feed();
  rig.host.UpdateHistories();
  rig.groups[2].GraphMeter()->Layer().SetVisible(false);
  ZBitmap target(ZSize{1000, 100});
  const ZRect all{0, 0, 999, 99};
  for (auto _ : state) {
    ZDrawerToZBitmap drawer(&target);
    drawer.SetClipRect(all);
    rig.view.PaintLayers(drawer);
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(BM_PaintTimeGraph)->Unit(benchmark::kMicrosecond);

}  // namespace
