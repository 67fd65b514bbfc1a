// The graph editor with the test style, without a window:
// - a 1000 x 600 editor holding 8 empty layers, relaid out and repainted (goal: under 1 ms
//   without layer content);
// - 100 wheel zoom steps around the middle of the plot, in and out by turns, each mapping the
//   layers afresh;
// - the label layout of a 0..10 s time scale with one tick per millisecond (goal: under 0.5 ms);
// - a default 1000 x 600 editor painting its grid and labels at style zoom 1 and 2 (goals: under
//   1 ms and 3 ms).

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZControl.h"
#include "gui/ZInputEvent.h"
#include "gui/ZStyle.h"
#include "tests/draw/ZBundledFace.h"
#include "tests/gui/ZStyleFixture.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZGraphLayer.h"
#include "views/graph/ZGraphScale.h"

namespace {

constexpr ZPoint kEditorSize{1000, 600};

struct ZGraphBench {
  explicit ZGraphBench(int32_t zoom = 1) {
    style.SetResources(StyleLibrary("<style Resize=\"" + std::to_string(zoom) + "\">" +
                                    kTestStyleFonts +
                                    R"(<colors red="FF0000FF" green="00FF00FF" blue="0000FFFF"/>)" +
                                    "</style>"));
    style.Initialize(nullptr);
    root = std::make_unique<ZControl>(nullptr, ZString("Bench"));
    root->ownStyle = &style;
    editor = new ZGraphEditor(root.get(), ZString("Graph"));  // a child of the root
    editor->size = kEditorSize;
    editor->clientRect = editor->visibleRect = ZRect{0, 0, kEditorSize.x - 1, kEditorSize.y - 1};
    for (ZGraphRangeLayer& layer : layers) editor->AddLayer(layer, false);
    editor->Relayout();
  }
  ZFontLibraryHold fonts;
  ZStyle style;
  std::unique_ptr<ZControl> root;
  ZGraphEditor* editor = nullptr;
  // Declared after the root, so destroyed first: each leaves the editor.
  std::array<ZGraphRangeLayer, 8> layers;
};

void BM_RelayoutAndPaintEmptyLayers(benchmark::State& state) {
  ZGraphBench bench;
  ZBitmap target(ZSize{kEditorSize.x, kEditorSize.y});
  ZDrawerToZBitmap drawer(&target, &bench.style, bench.editor, 1);
  for (auto _ : state) {
    bench.editor->Relayout();
    bench.editor->Paint(drawer);
    benchmark::DoNotOptimize(bench.layers[7].ScaleX);
  }
}
BENCHMARK(BM_RelayoutAndPaintEmptyLayers);

void BM_HundredWheelZoomSteps(benchmark::State& state) {
  ZGraphBench bench;
  const ZRect& plot = bench.editor->PlotRect;
  ZInputEvent wheel;
  wheel.type = ZInputEvent::kMouseWheel;
  wheel.point = {(plot.x1 + plot.x2) / 2, (plot.y1 + plot.y2) / 2};
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      wheel.wheelDelta = (i & 1) != 0 ? -120 : 120;
      bench.editor->OnEvent(wheel);
    }
    benchmark::DoNotOptimize(bench.editor->ViewMinX.Get());
  }
}
BENCHMARK(BM_HundredWheelZoomSteps);

void BM_LayoutLabelsOfTenSecondTimeScale(benchmark::State& state) {
  ZFontLibraryHold fonts;
  ZStyle style;
  InitializeTestStyle(style);
  ZBitmap target(ZSize{1000, 20});
  ZDrawerToZBitmap drawer(&target, &style, nullptr, 1);
  ZGraphScale scale;
  scale.BuildTimeTicks(0, 10, 0.1);  // 10,001 ticks
  for (auto _ : state) {
    ZScaleLabelList list;
    benchmark::DoNotOptimize(
        scale.LayoutLabels(drawer, ZRect{41, 580, 995, 599}, 1, list, {}, 0.0, 1.0, -1));
    benchmark::DoNotOptimize(list.gridLines.data());
  }
}
BENCHMARK(BM_LayoutLabelsOfTenSecondTimeScale);

void BM_PaintDefaultEditorGridAndLabels(benchmark::State& state) {
  ZGraphBench bench(static_cast<int32_t>(state.range(0)));
  ZBitmap target(ZSize{kEditorSize.x, kEditorSize.y});
  ZDrawerToZBitmap drawer(&target, &bench.style, bench.editor, 1);
  bench.editor->Relayout();
  for (auto _ : state) {
    bench.editor->Paint(drawer);
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(BM_PaintDefaultEditorGridAndLabels)->Arg(1)->Arg(2);

}  // namespace
