// The signal-generator editor with the test style, on the scripted window system:
// - the viewer repainted at 1000 x 200 with a fresh render of the generator (goal: under 1 ms,
//   so 60 frames a second cost under 6 % of a core);
// - the signal type menu opened again, its icons already drawn (goal: under 5 ms).

#include <benchmark/benchmark.h>

#include <memory>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "modulation/ZSignalGenerator.h"
#include "tests/draw/ZBundledFace.h"
#include "tests/gui/ZStyleFixture.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "views/shapes/ZSignalGeneratorViewer.h"

namespace {

constexpr ZPoint kViewerSize{1000, 200};

struct ZEditorBench {
  ZEditorBench() {
    style.SetResources(StyleLibrary(std::string("<style>") + kTestStyleFonts + "</style>"));
    style.Initialize(nullptr);
    LoadBundledFace(style.fonts[0], 12.0);
    system.Initialize();
    root = std::make_unique<ZControl>(nullptr, ZString("Bench"));
    root->ownStyle = &style;
    root->size = {1200, 800};
    system.CreateNativeWindow(*root, ZString("Bench"), false, {0, 0}, root->size, false);
    editor = new ZSignalGeneratorEditor(root.get(), ZString("Editor"));  // a child of the root
  }
  ~ZEditorBench() {
    ZEventQueue::Global().ExecutePendingEvents();
    root.reset();
    ZEventQueue::Global().ExecutePendingEvents();
  }
  ZFontLibraryHold fonts;
  ZStyle style;
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows windows{system};
  std::unique_ptr<ZControl> root;
  ZSignalGeneratorEditor* editor = nullptr;
};

void BM_ViewerRepaint(benchmark::State& state) {
  ZEditorBench bench;
  ZSignalGenerator& generator = bench.editor->Generator();
  generator.Settings.Shape.Shape = 6.5;
  generator.Settings.Shape.Smoothness = 0.3;
  generator.HighlightPosition = 0.4;
  ZSignalGeneratorViewer& viewer = bench.editor->Viewer();
  viewer.size = kViewerSize;
  viewer.clientRect = viewer.visibleRect = ZRect{0, 0, kViewerSize.x - 1, kViewerSize.y - 1};
  ZBitmap target(ZSize{kViewerSize.x, kViewerSize.y});
  ZDrawerToZBitmap drawer(&target, &bench.style, &viewer, 1);
  drawer.SetClipRect(ZRect{0, 0, kViewerSize.x - 1, kViewerSize.y - 1});
  for (auto _ : state) {
    viewer.Paint(drawer);
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(BM_ViewerRepaint)->Unit(benchmark::kMicrosecond);

void BM_TypeMenuWithCachedIcons(benchmark::State& state) {
  ZEditorBench bench;
  bench.editor->OnShapeMenuRequest(nullptr);  // draws the icons
  for (auto _ : state) {
    bench.editor->OnShapeMenuRequest(nullptr);
    benchmark::DoNotOptimize(bench.editor->ShapeMenu());
  }
}
BENCHMARK(BM_TypeMenuWithCachedIcons)->Unit(benchmark::kMicrosecond);

}  // namespace
