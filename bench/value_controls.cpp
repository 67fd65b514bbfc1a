// A knob bound to a number parameter, dragged by scripted pointer moves on the fake window
// system: each move steps the value, rebuilds the text, repaints and runs the change event with
// one listener. Reported per move; "allocations_per_move" counts heap allocations where the
// sanitizer runtime lets them be seen (-1 elsewhere).

#include <benchmark/benchmark.h>

#include <memory>

#include "gui/ZControl.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "tests/core/ZAllocationCounter.h"
#include "widgets/controls/ZKnob.h"

namespace {

class ZChangeCount : public ZEventLinks {
 public:
  void OnChange(ZControlEventPayload*) { ++changes; }
  int64_t changes = 0;
};

void BM_KnobDragMoves(benchmark::State& state) {
  constexpr int32_t kMoves = 10000;
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows windows{system};
  system.Initialize();
  auto root = std::make_unique<ZControl>(nullptr, ZString("Bench"));
  root->size = {200, 100};
  system.CreateNativeWindow(*root, ZString("Bench"), false, {0, 0}, root->size, false);
  root->SetFlag(ZControlFlag::WindowLaidOut, true);
  root->visibleRect = ZRect{0, 0, 199, 99};
  ZNumberParameter gain{ZValueRef<double>::Own(0.5), 0.0, 1.0};
  gain.GetValue().SetIncrements(0.0001, 0.001);
  auto* knob = new ZKnob(root.get(), ZString("Gain"), &gain.GetValue(), false);  // root's child
  knob->windowPosition = knob->position = ZPoint{10, 10};
  knob->size = ZPoint{40, 40};
  knob->clientRect = knob->visibleRect = ZRect{0, 0, 39, 39};
  ZChangeCount listener;
  knob->changeEvents[0].AddListener(&listener, &ZChangeCount::OnChange);

  ZInputEvent press;
  press.type = ZInputEvent::kLeftDown;
  press.point = ZPoint{30, 30};
  knob->DeliverEvent(press, false);
  ZInputEvent move;
  move.type = ZInputEvent::kMouseMove;
  move.modifiers = ZInputEvent::kLeftButton;
  int64_t allocations = 0;
  for (auto _ : state) {
    ZAllocationCounter counter;
    for (int32_t i = 0; i < kMoves; ++i) {
      move.point = ZPoint{30, i % 2 == 0 ? 29 : 31};
      fake.SetCursorScreenPos(move.point.x, move.point.y);
      knob->DeliverEvent(move, false);
    }
    allocations += counter.Count();
  }
  const double moves = static_cast<double>(state.iterations()) * kMoves;
  // Seconds per million moves: microseconds per move.
  state.counters["us_per_move"] = benchmark::Counter(
      moves * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_move"] =
      ZAllocationCounter::Available() ? static_cast<double>(allocations) / moves : -1.0;
  state.counters["changes"] = static_cast<double>(listener.changes);
}
BENCHMARK(BM_KnobDragMoves)->Unit(benchmark::kMillisecond);

}  // namespace
