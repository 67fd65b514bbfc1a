// Buttons: painting 200 captioned buttons (20 x 10 of 50 x 70 pixels) into a 1000 x 700 window
// through the software drawer with the test style, the whole window per iteration: microseconds
// per button is the time over 200 ("seconds_per_button", printed with an SI prefix: u is us).

#include <benchmark/benchmark.h>

#include <memory>

#include "core/ZStringFormatter.h"
#include "gui/ZButtonBase.h"
#include "gui/ZControl.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "tests/draw/ZBundledFace.h"
#include "tests/gui/ZStyleFixture.h"

namespace {

constexpr int32_t kColumns = 20;
constexpr int32_t kRows = 10;

class ZButtonBench {
 public:
  ZButtonBench() {
    InitializeTestStyle(style);
    LoadBundledFace(style.fonts[0], 12.0);
    system.Initialize();
    const ZPoint extent{1000, 700};
    window = std::make_unique<ZControl>(nullptr, ZString("Bench"));
    window->ownStyle = &style;
    window->size = extent;
    const ZPoint cell{extent.x / kColumns, extent.y / kRows};
    for (int32_t row = 0; row < kRows; ++row) {
      for (int32_t column = 0; column < kColumns; ++column) {
        const ZString text =
            ZStringFormatter("B{0}").AppendInt(row * kColumns + column).GetOutput();
        auto* b =
            new ZButton(window.get(), text, ZCaptionRef::FromString(text, 25), ZClickHandler());
        b->SetButtonLook((row + column) % 2 == 0);
        b->position = b->windowPosition = {column * cell.x, row * cell.y};
        b->size = cell;
        b->clientRect = b->visibleRect = ZRect{0, 0, cell.x - 1, cell.y - 1};
      }
    }
    window->visibleRect = ZRect{0, 0, extent.x - 1, extent.y - 1};
    system.CreateNativeWindow(*window, ZString("Bench"), false, {0, 0}, extent, false);
    window->SetFlag(ZControlFlag::WindowLaidOut, true);
    fake.SetCaptureFrames(false);
  }
  ~ZButtonBench() { window.reset(); }

  ZFontLibraryHold fonts;
  ZStyle style;
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows windows{system};
  std::unique_ptr<ZControl> window;
};

void BM_PaintButtons(benchmark::State& state) {
  ZButtonBench bench;
  for (auto _ : state) {
    bench.window->InvalidateDrawer();
    bench.system.InvalidateRect(*bench.window, nullptr);
    bench.system.UpdateWindow(*bench.window);
  }
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
  state.counters["seconds_per_button"] = benchmark::Counter(
      double(state.iterations()) * kColumns * kRows,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_PaintButtons)->Unit(benchmark::kMicrosecond);

}  // namespace
