#pragma once
// An envelope graph in the graph editor of ZGraphFixture, with helpers that fill the envelope
// and send input as the window procedure would (the pressed-button flags included). The plot
// is (41, 5, 441, 205) over the range 0..1 on both axes: a value v lies at column 41 + 400 v
// and row 205 - 200 v.

#include <memory>
#include <utility>
#include <vector>

#include "dsp/curves/ZEnvelope.h"
#include "gui/ZControlFlags.h"
#include "gui/ZInputEvent.h"
#include "tests/views/graph/ZGraphFixture.h"
#include "views/graph/ZEnvelopeGraph.h"

class ZEnvelopeGraphFixture : public ZGraphFixture {
 protected:
  void SetUp() override {
    ZGraphFixture::SetUp();
    editor->AddLayer(graph, true);
    editor->Relayout();
  }
  ZEnvelope& Env() { return *graph.Envelope; }
  // Points of type 1 with the default flags; each pair is (x, y).
  void SetPoints(std::initializer_list<std::pair<double, double>> points, int32_t type = 1) {
    Env().RemoveAllPoints();
    for (const auto& [x, y] : points) {
      auto p = std::make_unique<ZControlPoint>(x, y, 0.0);
      p->type = type;
      Env().AppendPoint(std::move(p));
    }
    Env().Update();
  }
  static int32_t Column(double x) { return 41 + static_cast<int32_t>(std::lround(400 * x)); }
  static int32_t Row(double y) { return 205 - static_cast<int32_t>(std::lround(200 * y)); }
  // The pointer number goes where the window system puts it.
  int32_t Input(int32_t type, ZPoint at, uint8_t modifiers = 0, uint32_t pointer = 0,
                int32_t wheel = 0, uint32_t key = 0) {
    ZInputEvent e = Event(type, at, modifiers, key);
    e.synthesized = pointer;
    e.wheelDelta = wheel;
    const auto pressed = [](int32_t button) {
      constexpr ZControlFlag kFlags[3] = {ZControlFlag::LeftPressed, ZControlFlag::RightPressed,
                                          ZControlFlag::MiddlePressed};
      return kFlags[button];
    };
    if (type <= ZInputEvent::kMiddleDown) editor->SetFlag(pressed(type), true);
    const int32_t used = editor->OnEvent(e);
    if (type >= ZInputEvent::kLeftUp && type <= ZInputEvent::kMiddleUp)
      editor->SetFlag(pressed(type - ZInputEvent::kLeftUp), false);
    return used;
  }
  // A press, moves through the points and a release of the left button.
  void LeftDrag(std::initializer_list<ZPoint> path, uint8_t modifiers = 0) {
    const ZPoint* p = path.begin();
    Input(ZInputEvent::kLeftDown, *p, modifiers);
    for (++p; p != path.end(); ++p) Input(ZInputEvent::kMouseMove, *p, modifiers);
    Input(ZInputEvent::kLeftUp, *(path.end() - 1), modifiers);
  }
  std::vector<std::pair<double, double>> Points() {
    std::vector<std::pair<double, double>> out;
    for (int32_t i = 0; i < Env().GetPointCount(); ++i)
      out.emplace_back(Env().GetPoint(i).x, Env().GetPoint(i).y);
    return out;
  }

  ZEnvelopeGraph graph;
};
