// The GUI tick and paint dispatch on the scripted window system: the tick of a 500-control window
// with nothing to do, the repaint of one dirty control, and a full software repaint of the window
// at 1920 x 1080 (1x) and 3840 x 2160 (2x); and the processor time an idle open window takes
// over 10 s of real ticks.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "draw/ZBitmap.h"
#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZControl.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"

namespace {

// Paints a solid, half-transparent face.
class ZSolidControl : public ZControl {
 public:
  ZSolidControl(ZControl* parent, ZPoint at, ZPoint extent, uint32_t argb)
      : ZControl(parent, ZString("solid")), face_(ZSize{extent.x, extent.y}) {
    position = at;
    size = extent;
    face_.Fill(argb);
  }
  void Paint(ZDrawer& drawer) override {
    drawer.BitBlt(ZRect{0, 0, size.x - 1, size.y - 1}, face_, ZPoint{0, 0}, 255,
                  ZBlendModes::AlphaBlend);
  }

 private:
  ZBitmap face_;
};

// A window of 25 x 20 controls over its whole area, open and painted once.
class ZPaintBench {
 public:
  explicit ZPaintBench(int32_t scale) {
    system.Initialize();
    const ZPoint extent{1920 * scale, 1080 * scale};
    window = std::make_unique<ZSolidControl>(nullptr, ZPoint{0, 0}, extent, 0xFF202020u);
    const ZPoint cell{extent.x / 25, extent.y / 20};
    for (int32_t row = 0; row < 20; ++row) {
      for (int32_t column = 0; column < 25; ++column) {
        auto* c = new ZSolidControl(window.get(), {column * cell.x, row * cell.y}, cell,
                                    0x80000000u | uint32_t(row * 25 + column) * 0x10203u);
        c->windowPosition = c->position;
        c->visibleRect = ZRect{0, 0, cell.x - 1, cell.y - 1};
        knob = c;
      }
    }
    window->visibleRect = ZRect{0, 0, extent.x - 1, extent.y - 1};
    system.CreateNativeWindow(*window, ZString("Bench"), false, {0, 0}, extent, false);
    window->SetFlag(ZControlFlag::WindowLaidOut, true);
    window->Invalidate();
    fake.SetCaptureFrames(false);
    Tick();
  }
  ~ZPaintBench() { window.reset(); }

  void Tick() {
    fake.Advance(windows.TickPeriod());
    system.Timers().RunDue(fake.NowMs());
    system.ProcessPendingMessages();
  }

  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows windows{system};
  std::unique_ptr<ZSolidControl> window;
  ZControl* knob = nullptr;
};

void BM_IdleTick(benchmark::State& state) {
  ZPaintBench bench(1);
  for (auto _ : state) bench.windows.OnTimer();
}

void BM_SingleControlRepaint(benchmark::State& state) {
  ZPaintBench bench(1);
  for (auto _ : state) {
    bench.knob->Invalidate();
    bench.Tick();
  }
}

void BM_FullRepaint(benchmark::State& state) {
  ZPaintBench bench(int32_t(state.range(0)));
  for (auto _ : state) {
    bench.window->InvalidateDrawer();
    bench.system.InvalidateRect(*bench.window, nullptr);
    bench.system.UpdateWindow(*bench.window);
  }
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The window ticks at its rate for 10 s of wall time with nothing to paint; "core_percent" is the
// processor time taken, in percent of one core.
void BM_IdleWindowCpu(benchmark::State& state) {
  ZPaintBench bench(1);
  const auto period = std::chrono::milliseconds(bench.windows.TickPeriod());
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    auto next = start;
    while (next - start < std::chrono::seconds(10)) {
      next += period;
      std::this_thread::sleep_until(next);
      bench.Tick();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["core_percent"] = 100.0 * (ProcessCpuSeconds() - cpuStart) / wall;
  }
}

}  // namespace

BENCHMARK(BM_IdleTick);
BENCHMARK(BM_SingleControlRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleWindowCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
