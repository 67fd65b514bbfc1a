#pragma once
// Both band point layers over six bands, in a graph editor of the scripted window system: the
// plain graph's ZGraphBandLayer over its ZEqShape records and the integrated equaliser's
// EqBandPointsGraph over its EqShape bands. Every event of the layer is written to a log.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ZLockable.h"
#include "dsp/eq/EqShape.h"
#include "dsp/eq/ZEqualizerEngine.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "tests/views/graph/ZGraphFixture.h"
#include "views/eq/EqPointsGraph.h"
#include "views/eq/ZGraphPointLayer.h"

enum class BandFamily { kPlain, kIntegrated };

inline std::string FamilyName(const testing::TestParamInfo<BandFamily>& info) {
  return info.param == BandFamily::kPlain ? "Plain" : "Integrated";
}

// Notes one event's deliveries as "name index".
class BandEventNote : public ZEventLinks {
 public:
  BandEventNote(std::vector<std::string>& log, const char* name) : log_(log), name_(name) {}
  void On(ZBandPointPayload* p) { log_.push_back(name_ + " " + std::to_string(p->index)); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

class ZBandPointFixture : public ZGraphFixture, public testing::WithParamInterface<BandFamily> {
 protected:
  static constexpr int32_t kBands = 6;

  void SetUp() override {
    ZGraphFixture::SetUp();
    editor->SetPlainMode();
    editor->Relayout();
    graph.Points = &graph.Shapes;
    graph.UpdateBandRecords(true);
    engine.Lock = &lock;
    for (int32_t i = 0; i < kBands; ++i) engine.Bands.push_back(std::make_unique<EqShape>());
    plain = std::make_unique<ZGraphBandLayer>(graph);
    integrated = std::make_unique<EqBandPointsGraph>(engine);
    static const char* const names[ZBandPointLayer::kEventCount] = {
        "selection", "pressed", "menu", "changed", "enabled", "press", "spare", "width", "dyn"};
    for (int32_t e = 0; e < ZBandPointLayer::kEventCount; ++e) {
      notes.push_back(std::make_unique<BandEventNote>(log, names[e]));
      Layer().Events[e].AddListener(notes.back().get(), &BandEventNote::On);
    }
    editor->AddLayer(Layer(), false);
    // Band i at column 60 + 60 i, row 100; every band enabled, unselected, a Peak of width 0.5.
    for (int32_t i = 0; i < kBands; ++i) {
      ZEqShapeBase& p = Band(i);
      p.Enabled = true;
      p.Selected = false;
      p.Type = 0;
      p.Dynamics.Enabled = false;
      p.Dynamics.Depth = 0.0;
      Width(i) = 0.5;
      Put(i, {Left() + 60 + 60 * i, 100});
    }
  }
  void TearDown() override {
    ZEventQueue::Global().ExecutePendingEvents();
    ZGraphFixture::TearDown();
  }

  ZBandPointLayer& Layer() {
    if (GetParam() == BandFamily::kPlain) return *plain;
    return *integrated;
  }
  ZEqShapeBase& Band(int32_t i) { return Layer().PointAt(i); }
  double& Width(int32_t i) { return Layer().WidthOf(i); }
  int32_t Left() const { return editor->PlotRect.x1; }
  // A type without width: "LowPass6" of the plain graph, LowSlope of the equaliser.
  void MakeWidthless(int32_t i) {
    Band(i).Type = GetParam() == BandFamily::kPlain ? int32_t{kEqShapeLowPass6} : kEqBandLowSlope;
  }
  // A quarter pixel right of and below the pixel, so that truncation and rounding both land on it.
  void Put(int32_t i, ZPoint px) {
    Band(i).X = Layer().FromPixelX(px.x + 0.25);
    Band(i).Y = Layer().FromPixelY(px.y + 0.25);
  }
  ZPoint PixelOf(int32_t i) {
    return {static_cast<int32_t>(Layer().ToPixelX(Band(i).X)),
            static_cast<int32_t>(Layer().ToPixelY(Band(i).Y))};
  }
  // Sends an event; the posted events are delivered after it, and the log is read and cleared.
  int32_t Do(int32_t type, ZPoint at, uint8_t modifiers = 0, int32_t wheel = 0) {
    ZInputEvent e = Event(type, at, modifiers);
    e.wheelDelta = wheel;
    const int32_t used = editor->OnEvent(e);
    ZEventQueue::Global().ExecutePendingEvents();
    return used;
  }
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

  ZEqualizerGraph graph{kBands};
  ZEqualizerEngine engine;
  ZCriticalSection lock;
  std::unique_ptr<ZGraphBandLayer> plain;
  std::unique_ptr<EqBandPointsGraph> integrated;
  std::vector<std::string> log;
  std::vector<std::unique_ptr<BandEventNote>> notes;
};
