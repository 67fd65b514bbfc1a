// The rack window over the product's default rack, with the test style, without a window:
// - building the panel of the module with the most registered parameters, laid out (goal: under
//   30 ms), and the first modulator's panel;
// - one GUI tick of an idle rack window showing the dynamic equaliser's panel with its graph
//   (goal: under 1 % of a core at the editor's 30 ticks a second, that is under 0.33 ms a tick);
// - the rack window of a laid-out window showing each module's and modulator's panel in turn,
//   as a user clicks through the tree: the panel before closed, the next built, laid out and
//   placed (the time is per panel shown).

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "editor/rack/ZModulePanel.h"
#include "editor/rack/ZRackTreeItem.h"
#include "editor/rack/ZRackWindow.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "hosts/ZHostEntry.h"
#include "io/ZXMLItem.h"
#include "modulation/ZLFO.h"
#include "modules/equalizer/ZDynamicEq.h"
#include "tests/draw/ZBundledFace.h"
#include "tests/gui/ZStyleFixture.h"

namespace {

constexpr ZPoint kWindowSize{1000, 700};

struct RackBench {
  RackBench() {
    ZAudioPlugin::ZLFO::Install();
    product = CreatePlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()});
    product->Initialize();
    style.SetResources(StyleLibrary(std::string("<style>") + kTestStyleFonts + "</style>"));
    style.Initialize(nullptr);
    root = std::make_unique<ZControl>(nullptr, ZString("Bench"));
    root->ownStyle = &style;
    root->size = kWindowSize;
    rack = new ZRackWindow(root.get(), *product, state, nullptr);  // a child of the root
  }
  ~RackBench() {
    root.reset();
    product->Uninitialize();
  }
  // The first item whose plug-in the test accepts.
  template <class Test>
  ZRackTreeItem* Find(Test test) {
    return Find(rack->RootItem(), test);
  }
  template <class Test>
  static ZRackTreeItem* Find(ZTreeItem& item, Test test) {
    auto& rackItem = static_cast<ZRackTreeItem&>(item);
    if (test(rackItem.Plugin())) return &rackItem;
    for (int32_t i = 0; i < item.ChildCount(); ++i) {
      if (ZRackTreeItem* found = Find(*item.GetChild(i), test)) return found;
    }
    return nullptr;
  }

  ZFontLibraryHold fonts;
  std::unique_ptr<ZAudioPlugin> product;
  ZStyle style;
  ZXMLItem state{ZString("Rack")};
  std::unique_ptr<ZControl> root;
  ZRackWindow* rack = nullptr;
};

void BM_BuildLargestPanel(benchmark::State& state) {
  RackBench bench;
  size_t most = 0;
  ZAudioPlugin* largest = nullptr;
  bench.Find([&](ZAudioPlugin& plugin) {
    if (plugin.GetRegisteredParameters().size() > most) {
      most = plugin.GetRegisteredParameters().size();
      largest = &plugin;
    }
    return false;
  });
  for (auto _ : state) {
    auto* panel = new ZModulePanel(bench.root.get(), *largest);  // a child of the root
    panel->size = kWindowSize;
    panel->UpdateLayout();
    delete panel;
  }
  state.counters["parameters"] = static_cast<double>(most);
}
BENCHMARK(BM_BuildLargestPanel)->Unit(benchmark::kMillisecond);

// The first modulator's panel: its sections' tabs over the owner's host entries.
void BM_BuildModulatorPanel(benchmark::State& state) {
  RackBench bench;
  auto& modulator = static_cast<ZAudioPlugin::ZLFO&>(*bench.product->LFOList.at(0));
  for (auto _ : state) {
    auto* panel = new ZModulePanel(bench.root.get(), *bench.product, modulator);  // a child
    panel->size = kWindowSize;
    panel->UpdateLayout();
    state.counters["parameters"] = static_cast<double>(panel->Entries().size());
    delete panel;
  }
}
BENCHMARK(BM_BuildModulatorPanel)->Unit(benchmark::kMillisecond);

void BM_IdleRackTickWithEqualizer(benchmark::State& state) {
  RackBench bench;
  bench.rack->Select(
      bench.Find([](ZAudioPlugin& p) { return dynamic_cast<ZDynamicEq*>(&p) != nullptr; }));
  for (auto _ : state) bench.rack->Tick();
}
BENCHMARK(BM_IdleRackTickWithEqualizer)->Unit(benchmark::kMicrosecond);

void BM_ShowEachPanelInLaidOutRack(benchmark::State& state) {
  RackBench bench;
  // As in an open window: each panel shown is laid out again and placed in the laid-out rack.
  bench.root->SetFlag(ZControlFlag::WindowLaidOut, true);
  std::vector<ZRackTreeItem*> items;
  std::function<void(ZTreeItem&)> collect = [&](ZTreeItem& item) {
    items.push_back(&static_cast<ZRackTreeItem&>(item));
    for (int32_t i = 0; i < item.ChildCount(); ++i) collect(*item.GetChild(i));
  };
  collect(bench.rack->RootItem());
  size_t next = 0;
  for (auto _ : state) {
    bench.rack->Select(items[next]);
    next = (next + 1) % items.size();
  }
  state.counters["panels"] = static_cast<double>(items.size());
}
BENCHMARK(BM_ShowEachPanelInLaidOutRack)->Unit(benchmark::kMillisecond);

}  // namespace
