// The bar editing layers with the test style, without a window:
// - a 32-step layer repainted at 1000 x 300, as bars and as a generator's rendered steps (goal:
//   under 0.3 ms);
// - 256 harmonic bars with their octave highlights and labels at 1000 x 300 (goal: under 1 ms).

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "modulation/ZSignalGenerator.h"
#include "tests/draw/ZBundledFace.h"
#include "tests/gui/ZStyleFixture.h"
#include "views/graph/ZGraphEditor.h"
#include "views/shapes/ZHarmonicsLayer.h"
#include "views/shapes/ZStepSequenceLayer.h"

namespace {

constexpr ZPoint kEditorSize{1000, 300};

struct ZShapeBench {
  ZShapeBench() {
    style.SetResources(StyleLibrary(std::string("<style>") + kTestStyleFonts + "</style>"));
    style.Initialize(nullptr);
    root = std::make_unique<ZControl>(nullptr, ZString("Bench"));
    root->ownStyle = &style;
    editor = new ZGraphEditor(root.get(), ZString("Graph"));  // a child of the root
    editor->size = kEditorSize;
    editor->clientRect = editor->visibleRect = ZRect{0, 0, kEditorSize.x - 1, kEditorSize.y - 1};
    editor->Relayout();
  }
  void Run(benchmark::State& state, ZGraphLayer& layer) {
    editor->AddLayer(layer, false);
    ZBitmap target(ZSize{kEditorSize.x, kEditorSize.y});
    ZDrawerToZBitmap drawer(&target, &style, editor, 1);
    drawer.SetClipRect(ZRect{0, 0, kEditorSize.x - 1, kEditorSize.y - 1});
    for (auto _ : state) {
      layer.Paint(*editor, drawer);
      benchmark::DoNotOptimize(target.Pixels());
    }
  }
  ZFontLibraryHold fonts;
  ZStyle style;
  std::unique_ptr<ZControl> root;
  ZGraphEditor* editor = nullptr;
};

void BM_StepBars(benchmark::State& state) {
  ZShapeBench bench;
  std::array<double, 32> values{};
  for (size_t i = 0; i < values.size(); ++i) values[i] = (i % 5) * 0.4 - 0.8;
  int32_t count = 32;
  ZStepSequenceLayer layer(values.data(), &count, nullptr, bench.editor);
  layer.Minimum = -1.0;
  bench.Run(state, layer);
}
BENCHMARK(BM_StepBars);

void BM_GeneratorSteps(benchmark::State& state) {
  ZShapeBench bench;
  ZSignalGenerator generator;
  ZSignalGeneratorSettings& s = generator.Settings;
  s.StepItemCount = 32;
  for (int32_t i = 0; i < 32; ++i) s.Types[static_cast<size_t>(i)] = i;
  ZStepSequenceLayer layer(s.Shape.Steps.data(), &s.StepItemCount, &generator, bench.editor);
  layer.Minimum = -1.0;
  bench.Run(state, layer);
}
BENCHMARK(BM_GeneratorSteps);

void BM_HarmonicBars(benchmark::State& state) {
  ZShapeBench bench;
  std::vector<float> magnitudes(256);
  for (size_t i = 0; i < magnitudes.size(); ++i) magnitudes[i] = 1.0f / static_cast<float>(i + 1);
  int32_t count = 256;
  ZHarmonicsLayer layer(magnitudes.data(), &count);
  bench.Run(state, layer);
}
BENCHMARK(BM_HarmonicBars);

}  // namespace
