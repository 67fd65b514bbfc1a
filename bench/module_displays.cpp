// The module panels' graph displays painted at 800 x 400 with the test style, without a window
// (goal: under 1 ms each): the large compressor's transfer curve, threshold lines and level
// marks, the saturator's transfer curve, the dynamics module's custom shape, the cabinet's
// profile view (which mixes the profiles afresh at every paint) and its impulse, and the
// programmable filter's response graph (which runs the program over its impulse at every paint;
// goal: under 5 ms for both channels). The argument is the display's index in the panel.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "editor/rack/ZModuleDisplay.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "modules/cabinet/ZCabinet.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZSaturator.h"
#include "modules/dynamics/ZSurgePress.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "tests/draw/ZBundledFace.h"
#include "tests/gui/ZStyleFixture.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kDisplaySize{800, 400};

// A module set up at 48 kHz stereo, its displays in a styled slot, display number shown (a graph)
// laid out at 800 x 400.
template <class Module>
struct DisplayBench {
  explicit DisplayBench(size_t shown)
      : module(ZPluginCreationContext{nullptr, ZString("Bench"), ZString()}) {
    style.SetResources(StyleLibrary(std::string("<style>") + kTestStyleFonts + "</style>"));
    style.Initialize(nullptr);
    root = std::make_unique<ZControl>(nullptr, ZString("Bench"));
    root->ownStyle = &style;
    module.Initialize();
    module.SetSampleRate(48000.0);
    module.SetChannelCount(2);
    module.Setup();
    displays = ZModuleDisplay::Create(module, *root);
    display = displays.at(shown).get();
    view = dynamic_cast<ZGraphEditor*>(&display->View());
    if (view == nullptr) return;
    view->size = kDisplaySize;
    view->clientRect = view->visibleRect = ZRect{0, 0, kDisplaySize.x - 1, kDisplaySize.y - 1};
    view->Relayout();
  }
  ~DisplayBench() {
    displays.clear();
    root.reset();
    module.Uninitialize();
  }
  void Run(benchmark::State& state) {
    if (view == nullptr) {
      state.SkipWithError("not a graph display");
      return;
    }
    ZBitmap target(ZSize{kDisplaySize.x, kDisplaySize.y});
    ZDrawerToZBitmap drawer(&target, &style, view, 1);
    for (auto _ : state) {
      display->Tick();
      view->Paint(drawer);
      benchmark::DoNotOptimize(target.Pixels());
    }
  }

  ZFontLibraryHold fonts;
  ZStyle style;
  Module module;
  std::unique_ptr<ZControl> root;
  std::vector<std::unique_ptr<ZModuleDisplay>> displays;
  ZModuleDisplay* display = nullptr;
  ZGraphEditor* view = nullptr;
};

template <class Module>
void BM_DisplayPaint(benchmark::State& state) {
  DisplayBench<Module> bench(static_cast<size_t>(state.range(0)));
  bench.Run(state);
}
BENCHMARK_TEMPLATE(BM_DisplayPaint, ZSurgePress)->Arg(0);
BENCHMARK_TEMPLATE(BM_DisplayPaint, ZSaturator)->Arg(0);
BENCHMARK_TEMPLATE(BM_DisplayPaint, ZDynamics)->Arg(0);
BENCHMARK_TEMPLATE(BM_DisplayPaint, ZCabinet)->Arg(1)->Arg(2);
BENCHMARK_TEMPLATE(BM_DisplayPaint, ZSurgeSieve)->Arg(0);

}  // namespace
