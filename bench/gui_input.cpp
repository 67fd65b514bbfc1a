// Input routing on the scripted window system: mouse moves through the window procedure over a
// window of 500 controls (25 x 20, each a panel of two children), so that every move finds its
// path, updates hover and picks the cursor. The goal is under 5 us per event.

#include <benchmark/benchmark.h>

#include <memory>

#include "gui/ZControl.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"

namespace {

void Place(ZControl& control, ZPoint at, ZPoint extent) {
  control.windowPosition = at;
  control.size = extent;
  control.visibleRect = ZRect{0, 0, extent.x - 1, extent.y - 1};
  control.activeRect = control.visibleRect;
}

class ZInputBench {
 public:
  ZInputBench() {
    system.Initialize();
    const ZPoint extent{1000, 800};
    window = std::make_unique<ZControl>(nullptr, ZString("Bench"));
    Place(*window, {0, 0}, extent);
    const ZPoint cell{extent.x / 25, extent.y / 20};
    for (int32_t row = 0; row < 20; ++row) {
      for (int32_t column = 0; column < 25; ++column) {
        const ZPoint at{column * cell.x, row * cell.y};
        auto* panel = new ZControl(window.get(), ZString("panel"));
        Place(*panel, at, cell);
        auto* knob = new ZControl(panel, ZString("knob"));
        Place(*knob, at, {cell.x / 2, cell.y});
        knob->SetFlag(ZControlFlag::Clickable, true);
        auto* label = new ZControl(panel, ZString("label"));
        Place(*label, {at.x + cell.x / 2, at.y}, {cell.x / 2, cell.y});
      }
    }
    system.CreateNativeWindow(*window, ZString("Bench"), false, {0, 0}, extent, false);
    window->SetFlag(ZControlFlag::ActiveWindow, true);
    handle = system.GetNativeHandle(*window);
  }
  ~ZInputBench() { window.reset(); }

  int64_t MoveTo(int32_t x, int32_t y) {
    platform::NativeEvent e;
    e.kind = platform::NativeEventKind::MouseMove;
    e.window = handle;
    e.x = x;
    e.y = y;
    return system.WindowProc(e);
  }

  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows gui{system};
  std::unique_ptr<ZControl> window;
  platform::WindowHandle handle = 0;
};

void BM_RouteMouseMoves(benchmark::State& state) {
  ZInputBench bench;
  constexpr int32_t kMoves = 10000;
  for (auto _ : state) {
    int64_t used = 0;
    for (int32_t i = 0; i < kMoves; ++i) {
      // A diagonal sweep that crosses controls on most moves.
      used += bench.MoveTo((i * 7) % 1000, (i * 3) % 800);
    }
    benchmark::DoNotOptimize(used);
  }
  state.SetItemsProcessed(state.iterations() * kMoves);
  state.counters["ns_per_event"] = benchmark::Counter(
      double(kMoves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RouteMouseMoves)->Unit(benchmark::kMillisecond);

}  // namespace
