// The analyser's display layers with the test style, without a window:
// - a refresh of 8 curve layers over a 1000-pixel plot, with peak labels and the rainbow fill,
//   at scale 1 and 2 (goals: under 2 ms and 5 ms);
// - a full re-render of a 500-row sonogram 1000 pixels wide (goal: under 20 ms);
// - a scroll step: one new sonogram row and the blits of the ring (goal: under 0.3 ms).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "tests/draw/ZBundledFace.h"
#include "tests/gui/ZStyleFixture.h"
#include "views/analysis/ZSonogram.h"
#include "views/analysis/ZSpectrumCurveLayer.h"
#include "views/graph/ZGraphEditor.h"

namespace {

class ZScaledDrawer final : public ZDrawerToZBitmap {
 public:
  ZScaledDrawer(ZBitmap& target, ZStyle& style, int32_t scale)
      : ZDrawerToZBitmap(&target, &style, nullptr, 1), scale_(scale) {}
  int32_t ScaleX(int32_t length) override { return length * scale_; }
  int32_t ScaleY(int32_t length) override { return length * scale_; }

 private:
  int32_t scale_;
};

// A curve with a few peaks over a sloping floor.
std::array<float, kSpectrumCurvePoints> TestCurve(int32_t seed) {
  std::array<float, kSpectrumCurvePoints> c{};
  for (int32_t i = 0; i < kSpectrumCurvePoints; ++i)
    c[size_t(i)] = static_cast<float>(0.01 * (1.0 + 0.5 * std::sin(i * 0.05 + seed)) +
                                      (i % (97 + seed) == 40 ? 0.8 : 0.0));
  return c;
}

struct ZDisplayBench {
  ZDisplayBench(int32_t width, int32_t height) : target(ZSize{width, height}) {
    InitializeTestStyle(style);
    root = std::make_unique<ZControl>(nullptr, ZString("Bench"));
    root->ownStyle = &style;
    editor = new ZGraphEditor(root.get(), ZString("Graph"));  // a child of the root
    editor->PlotRect = {0, 0, width - 1, height - 1};
    analyzer.Setup(48000.0, true);
    analyzer.LevelFloor = -80.0;
  }
  ZFontLibraryHold fonts;
  ZStyle style;
  std::unique_ptr<ZControl> root;
  ZGraphEditor* editor = nullptr;
  ZSpectrumAnalyzer analyzer;
  ZBitmap target;
};

void BM_RefreshEightLayersWithPeaksAndRainbow(benchmark::State& state) {
  const auto scale = static_cast<int32_t>(state.range(0));
  ZDisplayBench bench(1000 * scale, 400 * scale);
  ZScaledDrawer drawer(bench.target, bench.style, scale);
  drawer.SetClipRect(bench.editor->PlotRect);
  std::array<std::array<float, kSpectrumCurvePoints>, 8> curves;
  std::array<ZSpectrumStoredCurveLayer, 8> layers;
  for (int32_t k = 0; k < 8; ++k) {
    curves[size_t(k)] = TestCurve(k);
    ZSpectrumStoredCurveLayer& layer = layers[size_t(k)];
    layer.Source = &bench.analyzer;
    layer.StoredCurve = curves[size_t(k)].data();
    layer.ShowPeaks = true;
    layer.Rainbow = true;
    layer.Color = 0xFF3080FFu;
    layer.UpdateMapping(*bench.editor);
  }
  for (auto _ : state) {
    for (ZSpectrumStoredCurveLayer& layer : layers) {
      layer.Update();
      layer.Paint(*bench.editor, drawer);
    }
    benchmark::DoNotOptimize(bench.target.Pixels()[0]);
  }
}
BENCHMARK(BM_RefreshEightLayersWithPeaksAndRainbow)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A sonogram whose frames repeat one curve.
class ZBenchSonogram final : public ZSonogram {
 public:
  std::array<float, kSpectrumCurvePoints> curve = TestCurve(3);

 protected:
  bool FetchFrame(float* out) noexcept override {
    std::copy(curve.begin(), curve.end(), out);
    return true;
  }
};

// A 1000 x 500 sonogram, painted once.
struct ZSonogramBench : ZDisplayBench {
  ZSonogramBench() : ZDisplayBench(1000, 500) {
    drawer.SetClipRect(editor->PlotRect);
    sonogram.Source = &analyzer;
    sonogram.Slope = &slope;
    sonogram.Paint(*editor, drawer);
  }
  ZDrawerToZBitmap drawer{&target, &style, nullptr, 1};
  ZBenchSonogram sonogram;
  double slope = 0.0;
};

void BM_SonogramFullRerender(benchmark::State& state) {
  ZSonogramBench bench;
  ZBenchSonogram& sonogram = bench.sonogram;
  ZDrawerToZBitmap& drawer = bench.drawer;
  double& slope = bench.slope;
  for (int32_t i = 0; i < 500; ++i) sonogram.OnFrame();
  sonogram.Paint(*bench.editor, drawer);
  for (auto _ : state) {
    slope = slope == 0.0 ? 3.0 : 0.0;
    sonogram.Paint(*bench.editor, drawer);
  }
}
BENCHMARK(BM_SonogramFullRerender)->Unit(benchmark::kMillisecond);

void BM_SonogramScrollStep(benchmark::State& state) {
  ZSonogramBench bench;
  for (auto _ : state) {
    bench.sonogram.OnFrame();
    bench.sonogram.Paint(*bench.editor, bench.drawer);
  }
}
BENCHMARK(BM_SonogramScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace
