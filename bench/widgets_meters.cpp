// Level meters and the piano keyboard through the software drawer with the test style:
// - a two-channel meter, bars 300 pixels high with "linesize" 4 and three segments each (a
//   three-colour level, a two-colour hold range and a peak), one frame per iteration (goal:
//   under 50 microseconds);
// - the piano keyboard at zoom 16 in a 1000 x 80 view, repainted whole (goal: under 1 ms).

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <memory>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "tests/draw/ZBundledFace.h"
#include "tests/gui/ZStyleFixture.h"
#include "widgets/controls/ZZoomer.h"
#include "widgets/editors/ZMeterBar.h"
#include "widgets/editors/ZMeterSegment.h"
#include "widgets/editors/ZPianoKeyboard.h"

namespace {

void Place(ZControl& control, ZPoint at, ZPoint extent) {
  control.position = control.windowPosition = at;
  control.size = extent;
  control.clientRect = control.visibleRect = ZRect{0, 0, extent.x - 1, extent.y - 1};
}

struct ZStyledRoot {
  ZStyledRoot() {
    InitializeTestStyle(style);
    LoadBundledFace(style.fonts[0], 12.0);
    root = std::make_unique<ZControl>(nullptr, ZString("Bench"));
    root->ownStyle = &style;
  }
  ZFontLibraryHold fonts;
  ZStyle style;
  std::unique_ptr<ZControl> root;
};

struct ZChannel {
  ZChannel(ZControl& parent, int32_t index) {
    bar = new ZMeterBar(&parent, ZString("Channel"), false, false, 0, 0, 0);  // a child
    bar->cellSize = 4;
    bar->orientation = ZMeterBar::kVertical;
    Place(*bar, {index * 12, 0}, {10, 300});
    level.thresholds[0] = 0.6;
    level.thresholds[1] = 0.9;
    level.BindEnd(&levelValue);
    hold.BindStart(&levelValue);
    hold.BindEnd(&holdValue);
    peak.BindStart(&peakStart);
    peak.BindEnd(&peakValue);
    bar->segments = {&level, &hold, &peak};
  }
  ZMeterBar* bar = nullptr;
  ZMeterSegment3 level;
  ZMeterSegment hold;
  ZMeterSegment peak;
  std::atomic<double> levelValue{0.93};
  std::atomic<double> holdValue{0.97};
  std::atomic<double> peakStart{0.97};
  std::atomic<double> peakValue{0.98};
};

void BM_PaintMeterFrame(benchmark::State& state) {
  ZStyledRoot env;
  std::array<ZChannel, 2> channels{ZChannel(*env.root, 0), ZChannel(*env.root, 1)};
  ZBitmap target(ZSize{24, 300});
  for (auto _ : state) {
    for (ZChannel& channel : channels) {
      ZDrawerToZBitmap drawer(&target, &env.style, channel.bar, 1);
      channel.bar->Paint(drawer);
    }
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(BM_PaintMeterFrame)->Unit(benchmark::kMicrosecond);

void BM_PaintPianoZoom16(benchmark::State& state) {
  ZStyledRoot env;
  auto* piano = new ZPianoKeyboard(env.root.get(), ZString("Piano"), 2);  // a child
  Place(*piano, {0, 0}, {1000, 80});
  piano->ApplyStyle();
  for (int i = 0; i < 15; ++i) piano->Zoomer()->ZoomIn(false, true);
  piano->ScrollTo(500);
  ZBitmap target(ZSize{1000, 80});
  for (auto _ : state) {
    ZDrawerToZBitmap drawer(&target, &env.style, piano, 1);
    piano->Paint(drawer);
    benchmark::DoNotOptimize(target.Pixels());
  }
  state.counters["zoom"] = piano->GetZoom();
}
BENCHMARK(BM_PaintPianoZoom16)->Unit(benchmark::kMicrosecond);

}  // namespace
