// A message box with a 2,000-character message built, shown modally on the scripted window
// system, answered on the next GUI tick and destroyed (goal: under 2 ms per box, leak-free).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/ZEvent.h"
#include "gui/ZButtonBase.h"
#include "gui/ZControl.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "tests/gui/ZStyleFixture.h"
#include "widgets/dialogs/ZMessageDialog.h"

namespace {

void BM_MessageBox(benchmark::State& state) {
  ZFontLibraryHold fonts;
  ZFakeWindowServices fake;
  fake.SetMonitors({{{0, 0, 1919, 1079}, {0, 0, 1919, 1039}, 96}});
  ZWindowSystem system{fake};
  auto module = std::make_unique<ZWindowsModule>();
  module->Windows().styleFactory = [] { return TestStyle(); };
  module->InitializeGUI(nullptr, nullptr, &system);
  {
    ZControl main(module->RootControl(), ZString("main"));
    main.InitAsWindow(nullptr, ZString("Main"), false, {100, 100}, {400, 300}, false);
    main.ShowWindow();
    std::string text;
    while (text.size() < 2000) text += "The preset could not be read. ";
    text.resize(2000);
    const ZCaptionRef message = ZCaptionRef::FromString(ZString::FromUtf8(text), 24);
    ZMessageDialog* open = nullptr;
    const int32_t timer = system.Timers().Add(
        1, [&open] { if (open != nullptr) open->buttons[0]->Click({}); }, fake.NowMs());
    for (auto _ : state) {
      ZMessageDialog box(&main, ZString("Error"), message, 1, 0);
      box.SetButton(0, ZCaptionRef::FromText("Close", 24), 1);
      open = &box;
      benchmark::DoNotOptimize(box.Run());
      open = nullptr;
    }
    system.Timers().Remove(timer);
  }
  ZEventQueue::Global().ExecutePendingEvents();
}
BENCHMARK(BM_MessageBox)->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace
