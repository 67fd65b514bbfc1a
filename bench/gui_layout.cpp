// The layout engine on the scripted window system: the layout pass of a 500-control window (a
// grid of 50 label/editor rows and eight panels of 49-control columns), and a live resize step
// (placement and repaint) of that window at zoom 1 and 2.

#include <benchmark/benchmark.h>

#include <memory>

#include "draw/ZBitmap.h"
#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZControl.h"
#include "gui/ZStyleServices.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"

namespace {

// A control with a minimal client size in style units that paints a solid face.
class ZBenchControl : public ZControl {
 public:
  ZBenchControl(ZControl* parent, ZPoint minimalClient, uint32_t argb)
      : ZControl(parent, ZString("c")), own_(minimalClient), argb_(argb) {}
  ZPoint GetMinimalClientSize() override {
    return {ZStyleServices::ScaleX(*this, own_.x), ZStyleServices::ScaleY(*this, own_.y)};
  }
  void Paint(ZDrawer& drawer) override {
    ZRect face{0, 0, size.x - 1, size.y - 1};
    drawer.FillRectangle(face, argb_, ZBlendModes::AlphaBlend);
  }

 private:
  ZPoint own_;
  uint32_t argb_;
};

class ZBenchWindow : public ZBenchControl {
 public:
  explicit ZBenchWindow(double zoom) : ZBenchControl(nullptr, {}, 0xFF202020u), zoom_(zoom) {
    SetFlag(ZControlFlag::AutoSaveState, false);
    SetFlag(ZControlFlag::MoveToScreenCenter, false);
  }
  double StyleZoomX() const override { return zoom_; }

 private:
  double zoom_;
};

// 100 grid controls, 8 panels and 392 controls in their columns: 500 below the window.
std::unique_ptr<ZBenchWindow> BuildWindow(double zoom) {
  auto window = std::make_unique<ZBenchWindow>(zoom);
  auto* grid = new ZGridLayout(*window, 2);
  grid->layoutSpace = 2;
  for (int32_t row = 0; row < 50; ++row) {
    auto* label = new ZBenchControl(window.get(), {60, 12}, 0x80406080u);
    label->layoutRatio.x = 0;
    grid->Attach(*label);
    grid->Attach(*new ZBenchControl(window.get(), {80, 12}, 0x80804060u));
  }
  auto* row = new ZStackLayout(*window, 0);
  row->layoutSpace = 4;
  for (int32_t p = 0; p < 8; ++p) {
    auto* panel = new ZBenchControl(window.get(), {}, 0x40102030u);
    row->Attach(*panel);
    auto* column = new ZStackLayout(*panel, 1);
    column->layoutSpace = 1;
    for (int32_t i = 0; i < 49; ++i) {
      auto* c = new ZBenchControl(panel, {40, 8}, 0x80000000u | uint32_t(p * 49 + i) * 0x10203u);
      c->layoutRatio.y = i % 3 == 0 ? 100 : 0;
      column->Attach(*c);
    }
  }
  return window;
}

void BM_LayoutPass(benchmark::State& state) {
  auto window = BuildWindow(1.0);
  window->UpdateWindow();
  for (auto _ : state) {
    window->SetFlag(ZControlFlag::LayoutValid, false);
    window->UpdateWindow();
    benchmark::DoNotOptimize(window->size);
  }
  state.counters["controls"] = window->CountDescendants();
}

// One step of a user dragging the window's corner: the window takes the new size, places its
// controls again and repaints what they cover.
void BM_LiveResizeStep(benchmark::State& state) {
  const double zoom = double(state.range(0));
  ZFakeWindowServices fake;
  fake.SetMonitors({{{0, 0, 7679, 4319}, {0, 0, 7679, 4319}, 96}});
  ZWindowSystem system(fake);
  system.Initialize();
  ZWindows windows(system);
  auto window = BuildWindow(zoom);
  system.CreateNativeWindow(*window, ZString("Bench"), false, {0, 0}, {100, 100}, false);
  fake.SetCaptureFrames(false);
  window->UpdateWindow();
  const ZPoint base = window->size;
  int32_t step = 0;
  for (auto _ : state) {
    step = (step + 1) % 16;
    window->ResizeTo(base.x + step * 4, base.y + step * 2);
    window->FlushDirtyRegion();
    system.UpdateWindow(*window);
  }
  window.reset();
}

}  // namespace

BENCHMARK(BM_LayoutPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveResizeStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
