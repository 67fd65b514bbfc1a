// A preset database of 10,000 presets in 300 folders: a load that the file stamp answers, a full
// read, a save with compaction (every preset compressed anew) and an ID lookup.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/PresetBenchNames.h"
#include "io/ZPresetTarget.h"
#include "plugin/presets/ZPresetManager.h"

namespace {

using detail::Numbered;

constexpr int kFolders = 300;
constexpr int kPresets = 10000;

class NullTarget : public ZPresetTarget {};

// Uncompressed presets of a few dozen settings each, spread over the folders.
void BuildDatabase(ZXMLItem& database) {
  database.Clear();
  std::vector<ZXMLItem*> folders;
  for (int f = 0; f < kFolders; ++f) {
    ZXMLItem* folder = database.AddSubItem(ZString("Directory"));
    folder->SetAttribute(ZXMLKey("Name"), ZVariant(Numbered("Folder ", f)));
    folders.push_back(folder);
  }
  for (int p = 0; p < kPresets; ++p) {
    ZXMLItem* preset = folders[static_cast<size_t>(p % kFolders)]->AddSubItem(ZString("preset"));
    preset->SetAttribute(ZXMLKey("name"), ZVariant(Numbered("Preset ", p)));
    ZXMLItem* state = preset->AddSubItem(ZString("state"));
    for (int k = 0; k < 24; ++k)
      state->SetAttribute(ZXMLKey(Numbered("#P", k)), ZVariant(0.001 * (p + k)));
  }
}

// A manager over a database file of its own in a temporary folder.
struct Bench {
  Bench() {
    char pattern[] = "/tmp/lowdrift_presets_bench_XXXXXX";
    const char* made = mkdtemp(pattern);
    folder = made != nullptr ? made : "/tmp";
    path = folder + "/bench.presets";
    manager.SetFolder(&target, ZString("bench"), nullptr, ZString::FromUtf8(path));
    manager.EditPresets([](ZXMLItem& database) { BuildDatabase(database); });
  }
  ~Bench() {
    std::remove(path.c_str());
    std::remove((path + ".lock").c_str());
    rmdir(folder.c_str());
  }
  std::string folder, path;
  NullTarget target;
  ZPresetManager manager;
};

void BM_LoadCached(benchmark::State& state) {
  Bench bench;
  bench.manager.LoadPresets();
  for (auto _ : state) bench.manager.LoadPresets();
}
BENCHMARK(BM_LoadCached)->Unit(benchmark::kMicrosecond);

void BM_LoadFull(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) bench.manager.ReloadPresets();
}
BENCHMARK(BM_LoadFull)->Unit(benchmark::kMillisecond);

void BM_SaveWithCompaction(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    state.PauseTiming();
    BuildDatabase(bench.manager.GetDatabase());
    state.ResumeTiming();
    bench.manager.SavePresets();
  }
}
BENCHMARK(BM_SaveWithCompaction)->Unit(benchmark::kMillisecond);

void BM_FindPresetID(benchmark::State& state) {
  Bench bench;
  bench.manager.LoadPresets();
  const ZString id("Folder 299~Preset 9999");
  for (auto _ : state) {
    ZPresetManager::PresetList list;
    ZPresetManager::CollectPresets(bench.manager.GetDatabase(), list, true);
    benchmark::DoNotOptimize(ZPresetManager::FindPresetIndex(bench.manager.GetDatabase(), list, id));
  }
}
BENCHMARK(BM_FindPresetID)->Unit(benchmark::kMicrosecond);

}  // namespace
