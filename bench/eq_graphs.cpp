// The equaliser graphs' display paths, each over a 1920 x 400 plot at 48 kHz:
// - a plain graph of 32 bands with both cut filters: one curve paint, mirror included (goal:
//   under 4 ms per paint);
// - the integrated equaliser's two channel curves and 16 band curves painted in turn (goal:
//   under 6 ms for all 18);
// - the plain graph's rebuild of 32 bands, which holds the graph's lock for its whole run (goal:
//   under 20 microseconds);
// - the plain graph's 32 band points with handles, guides, rings and the label over a 1920 x 600
//   plot (goal: under 2 ms per paint);
// - one drag step of a band point: the edit under the lock, the audio side's rebuild and the
//   curve's mirror (goal: under 0.5 ms).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/ZLockable.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "dsp/eq/EqShape.h"
#include "dsp/eq/ZEqualizerEngine.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "tests/gui/ZStyleFixture.h"
#include "views/eq/EqResponseGraph.h"
#include "views/eq/EqShapeCurveLayer.h"
#include "views/eq/EqShapeGraph.h"
#include "views/eq/ZGraphPointLayer.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr double kRate = 48000.0;
constexpr ZSize kPlot{1920, 400};

// An editor whose plot is the whole target, without a window.
struct CurveStage {
  explicit CurveStage(ZSize plot = kPlot) : target(plot) {
    style.SetResources(StyleLibrary(std::string("<style>") + kTestStyleFonts + "</style>"));
    style.Initialize(nullptr);
    root = std::make_unique<ZControl>(nullptr, ZString("Bench"));
    root->ownStyle = &style;
    editor = new ZGraphEditor(root.get(), ZString("Graph"));  // a child of the root
    editor->PlotRect = {0, 0, plot.width - 1, plot.height - 1};
  }
  void Paint(ZGraphLayer& layer) {
    drawer.SetClipRect(editor->PlotRect);
    layer.Paint(*editor, drawer);
  }
  ZFontLibraryHold fonts;
  ZStyle style;
  std::unique_ptr<ZControl> root;
  ZGraphEditor* editor = nullptr;
  ZBitmap target;
  ZDrawerToZBitmap drawer{&target, &style, nullptr, 1};
};

// 32 bells across the axis with both cut filters in force.
struct PlainGraph {
  PlainGraph() {
    graph.Points = &graph.Shapes;
    graph.HighPassFrequency = &highF;
    graph.HighPassType = &highType;
    graph.LowPassFrequency = &lowF;
    graph.LowPassType = &lowType;
    graph.UpdateBandRecords(true);
    for (int32_t i = 0; i < 32; ++i) {
      ZEqShape& band = graph.Shapes.Record(i);
      band.Enabled = true;
      band.Type = 0;
      band.X = 1.4 + 2.8 * i / 31.0;
      band.Y = i % 2 == 0 ? 4.0 : -3.0;
      band.CommitApplied();
    }
    graph.SampleRate = kRate;
    graph.UpdateBands();
  }
  double highF = std::log10(40.0), lowF = std::log10(16000.0);
  int32_t highType = 5, lowType = 5;
  ZEqualizerGraph graph{32};
};

void BM_PlainGraphCurve32Bands(benchmark::State& state) {
  PlainGraph plain;
  CurveStage stage;
  EqShapeCurveLayer layer(&plain.graph);
  layer.UpdateMapping(*stage.editor);
  for (auto _ : state) stage.Paint(layer);
  state.counters["sections"] = static_cast<double>(plain.graph.Bands.size());
}
BENCHMARK(BM_PlainGraphCurve32Bands)->Unit(benchmark::kMillisecond);

void BM_IntegratedCurvesAndSixteenBandCurves(benchmark::State& state) {
  ZEqualizerEngine engine;
  ZCriticalSection lock;
  engine.Lock = &lock;
  for (int32_t i = 0; i < 16; ++i) {
    auto band = std::make_unique<EqShape>();
    band->Enabled = true;
    band->X = 1.5 + 2.6 * i / 15.0;
    band->Y = i % 2 == 0 ? 5.0 : -4.0;
    band->CommitApplied();
    engine.Bands.push_back(std::move(band));
  }
  engine.SetupEngine(2, kRate);
  const ZEqFilterSetting highPass{std::log10(40.0), 5};
  const ZEqFilterSetting lowPass{std::log10(16000.0), 5};
  engine.UpdatePending = false;
  engine.UpdateBands(&highPass, &lowPass);
  CurveStage stage;
  EqResponseCurves curves(engine);
  std::vector<ZGraphLayer*> layers{&curves.Channels[0], &curves.Channels[1]};
  for (int32_t i = 0; i < 16; ++i) layers.push_back(&EqResponseGraph::Of(engine.Band(i), engine));
  for (ZGraphLayer* layer : layers) layer->UpdateMapping(*stage.editor);
  for (auto _ : state) {
    for (ZGraphLayer* layer : layers) stage.Paint(*layer);
  }
  state.counters["instances"] = engine.InstanceCount();
}
BENCHMARK(BM_IntegratedCurvesAndSixteenBandCurves)->Unit(benchmark::kMillisecond);

void BM_PlainGraphRebuildLockHold32Bands(benchmark::State& state) {
  PlainGraph plain;
  for (auto _ : state) {
    plain.graph.UpdateBands();
    benchmark::DoNotOptimize(plain.graph.Bands.data());
  }
}
BENCHMARK(BM_PlainGraphRebuildLockHold32Bands)->Unit(benchmark::kMicrosecond);

// Every band with dynamics on, every other one selected, band 0 held (its label shown).
void BM_PlainGraphBandPoints32(benchmark::State& state) {
  PlainGraph plain;
  CurveStage stage({1920, 600});
  ZGraphBandLayer layer(plain.graph);
  layer.Options = 0x7f;
  for (int32_t i = 0; i < 32; ++i) {
    ZEqShape& band = plain.graph.Shapes.Record(i);
    band.Dynamics.Enabled = true;
    band.Dynamics.Depth = i % 3 == 0 ? 6.0 : -3.0;
    band.Selected = i % 2 == 0;
  }
  layer.UpdateMapping(*stage.editor);
  layer.Pointers[0].point = 0;
  for (auto _ : state) stage.Paint(layer);
}
BENCHMARK(BM_PlainGraphBandPoints32)->Unit(benchmark::kMillisecond);

void BM_PlainGraphBandDragStep(benchmark::State& state) {
  PlainGraph plain;
  CurveStage stage({1920, 600});
  ZGraphBandLayer layer(plain.graph);
  EqShapeGraph mirror(&plain.graph, nullptr);
  layer.UpdateMapping(*stage.editor);
  const ZEqShape& band = plain.graph.Shapes.Record(10);
  const ZPoint at{static_cast<int32_t>(layer.ToPixelX(band.X)),
                  static_cast<int32_t>(layer.ToPixelY(band.Y))};
  ZInputEvent press;
  press.type = ZInputEvent::kLeftDown;
  press.point = at;
  layer.OnEvent(*stage.editor, press);
  ZInputEvent move;
  move.type = ZInputEvent::kMouseMove;
  int32_t step = 0;
  for (auto _ : state) {
    move.point = {at.x + (step & 1) * 3, at.y + (step & 1) * 2};
    ++step;
    layer.OnEvent(*stage.editor, move);
    if (plain.graph.bandsChanged.exchange(false)) plain.graph.TryUpdateBands();
    mirror.TakeMirror();
  }
}
BENCHMARK(BM_PlainGraphBandDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
