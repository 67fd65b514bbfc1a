// The envelope graph layer in a 1,920 x 600 graph editor with the test style, without a window,
// over an envelope of 1,000 points:
// - painting the layer across its plot columns (goal: under 2 ms), as a repaint and after an
//   edit (argument 1: the curve is rendered again first, corner smoothing of every point
//   included);
// - one drag step of a point in the middle (goal: under 0.5 ms);
// - building the point menu for all points, its curvature icons already drawn (goal: under
//   10 ms).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZControl.h"
#include "gui/ZControlFlags.h"
#include "gui/ZInputEvent.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "tests/draw/ZBundledFace.h"
#include "tests/gui/ZStyleFixture.h"
#include "views/graph/ZEnvelopeGraph.h"
#include "views/graph/ZEnvelopeGraphMenu.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr int32_t kPoints = 1000;

struct ZEnvelopeGraphBench {
  ZEnvelopeGraphBench() {
    style.SetResources(StyleLibrary(std::string("<style>") + kTestStyleFonts + "</style>"));
    style.Initialize(nullptr);
    root = std::make_unique<ZControl>(nullptr, ZString("Bench"));
    root->ownStyle = &style;
    editor = new ZGraphEditor(root.get(), ZString("Graph"));  // a child of the root
    editor->SetPlainMode();
    editor->size = size;
    editor->clientRect = editor->visibleRect = ZRect{0, 0, size.x - 1, size.y - 1};
    ZEnvelope& e = *graph.Envelope;
    for (int32_t i = 0; i < kPoints; ++i) {
      auto p =
          std::make_unique<ZControlPoint>(i / (kPoints - 1.0), 0.5 + 0.4 * std::sin(i * 0.37), 0.2);
      p->type = i % 13;
      p->smoothX1 = 0.3;
      e.AppendPoint(std::move(p));
    }
    e.Update();
    editor->AddLayer(graph, true);
    editor->Relayout();
  }
  ZPoint size{1920, 600};
  ZFontLibraryHold fonts;
  ZStyle style;
  std::unique_ptr<ZControl> root;
  ZGraphEditor* editor = nullptr;
  // Declared after the root, so destroyed first: it leaves the editor.
  ZEnvelopeGraph graph;
};

void BM_PaintThousandPointsOverFullHdColumns(benchmark::State& state) {
  ZEnvelopeGraphBench bench;
  ZBitmap target(ZSize{bench.size.x, bench.size.y});
  ZDrawerToZBitmap drawer(&target, &bench.style, bench.editor, 1);
  state.counters["columns"] = bench.editor->PlotRect.Width();
  const bool edited = state.range(0) != 0;
  for (auto _ : state) {
    if (edited) bench.graph.Envelope->BumpRevision();
    bench.graph.Paint(*bench.editor, drawer);
    benchmark::DoNotOptimize(target.Pixels()[0]);
  }
}
BENCHMARK(BM_PaintThousandPointsOverFullHdColumns)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DragStepOfThousandPoints(benchmark::State& state) {
  ZEnvelopeGraphBench bench;
  const ZControlPoint& middle = bench.graph.Envelope->GetPoint(kPoints / 2);
  const ZPoint grab{static_cast<int32_t>(bench.graph.ToPixelX(middle.x)),
                    static_cast<int32_t>(bench.graph.ToPixelY(middle.y))};
  ZInputEvent event;
  event.type = ZInputEvent::kLeftDown;
  event.point = grab;
  bench.editor->SetFlag(ZControlFlag::LeftPressed, true);
  bench.editor->OnEvent(event);
  event.type = ZInputEvent::kMouseMove;
  int32_t step = 0;
  for (auto _ : state) {
    event.point = {grab.x, grab.y + (step++ & 1)};
    bench.editor->OnEvent(event);
    benchmark::DoNotOptimize(bench.graph.Pointers[0].PointIndex);
  }
}
BENCHMARK(BM_DragStepOfThousandPoints)->Unit(benchmark::kMicrosecond);

// The menu is a window: the graph's root gets one from the fake window system.
struct ZEnvelopeMenuBench {
  ZEnvelopeMenuBench() {
    system.Initialize();
    system.CreateNativeWindow(*graph.root, ZString("Bench"), false, {0, 0}, graph.size, false);
  }
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows windows{system};
  ZEnvelopeGraphBench graph;
};

void BM_OpenMenuOnThousandPoints(benchmark::State& state) {
  ZEnvelopeMenuBench menuBench;
  ZEnvelopeGraphBench& bench = menuBench.graph;
  std::vector<int32_t> points;
  bench.graph.GetWorkingPoints(points);
  { ZEnvelopeGraphMenu warm(*bench.editor, bench.graph, {0, 0}, points, true); }
  for (auto _ : state) {
    ZEnvelopeGraphMenu menu(*bench.editor, bench.graph, {0, 0}, points, true);
    benchmark::DoNotOptimize(menu.curvatureSelector);
  }
}
BENCHMARK(BM_OpenMenuOnThousandPoints)->Unit(benchmark::kMicrosecond);

}  // namespace
