// The Presets window over a database of 10,000 named presets in 300 folders, on the scripted
// window system with the test style:
// - one search keystroke: the refresh of the tree's captions and counts and of the list, searched
//   from the root (goal: under 30 ms);
// - opening the window: construction, first layout and refresh (goal: under 100 ms).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/PresetBenchNames.h"
#include "core/ZEvent.h"
#include "editor/presets/ZPresetListBox.h"
#include "editor/presets/ZPresetWindow.h"
#include "gui/ZControl.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "plugin/presets/ZPresetManager.h"
#include "tests/gui/ZStyleFixture.h"
#include "widgets/controls/ZEdit.h"

namespace {

using detail::Numbered;

constexpr int kFolders = 300;
constexpr int kPresets = 10000;

// Ten groups of thirty folders, the presets spread over them with a few words of information.
void BuildDatabase(ZXMLItem& database) {
  database.Clear();
  std::vector<ZXMLItem*> folders;
  for (int g = 0; g < kFolders / 30; ++g) {
    ZXMLItem* group = database.AddSubItem(ZString("Directory"));
    group->SetAttribute(ZXMLKey("Name"), ZVariant(Numbered("Group ", g)));
    folders.push_back(group);
    for (int f = 1; f < 30; ++f) {
      ZXMLItem* folder = group->AddSubItem(ZString("Directory"));
      folder->SetAttribute(ZXMLKey("Name"), ZVariant(Numbered("Folder ", g * 30 + f)));
      folders.push_back(folder);
    }
  }
  for (int p = 0; p < kPresets; ++p) {
    ZXMLItem* preset = folders[static_cast<size_t>(p % kFolders)]->AddSubItem(ZString("preset"));
    preset->SetAttribute(ZXMLKey("name"), ZVariant(Numbered(p % 7 == 0 ? "Bass " : "Pad ", p)));
    preset->SetAttribute(ZXMLKey("info"), ZVariant(ZString("Warm and wide, with a slow attack")));
    preset->AddSubItem(ZString("state"))->SetAttribute(ZXMLKey("#P0"), ZVariant(0.001 * p));
  }
}

struct PresetWindowBench {
  PresetWindowBench() {
    fake.SetMonitors({{{0, 0, 1919, 1079}, {0, 0, 1919, 1039}, 96}});
    module->Windows().styleFactory = [] { return TestStyle(); };
    module->InitializeGUI(nullptr, nullptr, &system);
    main = std::make_unique<ZControl>(module->RootControl(), ZString("main"));
    main->InitAsWindow(nullptr, ZString("Main"), false, {100, 100}, {400, 300}, false);
    main->ShowWindow();
    char pattern[] = "/tmp/lowdrift_presets_window_bench_XXXXXX";
    const char* made = mkdtemp(pattern);
    folder = made != nullptr ? made : "/tmp";
    path = folder + "/bench.presets";
    manager.SetFolder(nullptr, ZString("bench"), nullptr, ZString::FromUtf8(path));
    manager.EditPresets([](ZXMLItem& database) { BuildDatabase(database); });
  }
  ~PresetWindowBench() {
    manager.DeletePresetsWindow();
    main.reset();
    ZEventQueue::Global().ExecutePendingEvents();
    std::remove(path.c_str());
    std::remove((path + ".lock").c_str());
    rmdir(folder.c_str());
  }
  ZPresetWindow& Open() { return *ZPresetWindow::ShowPresetsWindow(manager, *main, false); }

  ZFontLibraryHold fonts;
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  std::unique_ptr<ZWindowsModule> module = std::make_unique<ZWindowsModule>();
  std::unique_ptr<ZControl> main;
  std::string folder, path;
  ZPresetManager manager;
};

void BM_SearchKeystroke(benchmark::State& state) {
  PresetWindowBench bench;
  ZPresetWindow& window = bench.Open();
  const ZString texts[] = {ZString("bass wa"), ZString("bass war")};
  int32_t listed = 0;
  size_t i = 0;
  for (auto _ : state) {
    window.SearchField()->SetText(texts[i++ % 2]);
    window.Refresh();
    listed = window.List().GetCount();
  }
  state.counters["listed"] = listed;
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_OpenWindow(benchmark::State& state) {
  PresetWindowBench bench;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&bench.Open());
    state.PauseTiming();
    bench.manager.DeletePresetsWindow();
    ZEventQueue::Global().ExecutePendingEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);

}  // namespace
