// The module panels' displays painted at 800 x 400 with the test style, without a window (goal:
// under 1 ms each): the large compressor's threshold lines and level marks, the saturator's
// transfer curve, the dynamics module's custom shape, the cabinet's profile view (which mixes the
// profiles afresh at every paint) and the programmable filter's response graph (which runs the
// program over its impulse at every paint; goal: under 5 ms for both channels).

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

// A module set up at 48 kHz stereo, its displays in a styled slot, the last one laid out at
// 800 x 400.
template <class Module>
struct DisplayBench {
  DisplayBench() : module(ZPluginCreationContext{nullptr, ZString("Bench"), ZString()}) {
    style.SetResources(StyleLibrary(std::string("<style>") + kTestStyleFonts + "</style>"));
    style.Initialize(nullptr);
    root = std::make_unique<ZControl>(nullptr, ZString("Bench"));
    root->ownStyle = &style;
    module.Initialize();
    module.SetSampleRate(48000.0);
    module.SetChannelCount(2);
    module.Setup();
    displays = ZModuleDisplay::Create(module, *root);
    view = &displays.back()->View();
    view->size = kDisplaySize;
    view->clientRect = view->visibleRect = ZRect{0, 0, kDisplaySize.x - 1, kDisplaySize.y - 1};
    static_cast<ZGraphEditor*>(view)->Relayout();
  }
  ~DisplayBench() {
    displays.clear();
    root.reset();
    module.Uninitialize();
  }
  void Run(benchmark::State& state) {
    ZBitmap target(ZSize{kDisplaySize.x, kDisplaySize.y});
    ZDrawerToZBitmap drawer(&target, &style, view, 1);
    for (auto _ : state) {
      displays.back()->Tick();
      static_cast<ZGraphEditor*>(view)->Paint(drawer);
      benchmark::DoNotOptimize(target.Pixels());
    }
  }

  ZFontLibraryHold fonts;
  ZStyle style;
  Module module;
  std::unique_ptr<ZControl> root;
  std::vector<std::unique_ptr<ZModuleDisplay>> displays;
  ZControl* view = nullptr;
};

template <class Module>
void BM_DisplayPaint(benchmark::State& state) {
  DisplayBench<Module> bench;
  bench.Run(state);
}
BENCHMARK_TEMPLATE(BM_DisplayPaint, ZSurgePress);
BENCHMARK_TEMPLATE(BM_DisplayPaint, ZSaturator);
BENCHMARK_TEMPLATE(BM_DisplayPaint, ZDynamics);
BENCHMARK_TEMPLATE(BM_DisplayPaint, ZCabinet);
BENCHMARK_TEMPLATE(BM_DisplayPaint, ZSurgeSieve);

}  // namespace
