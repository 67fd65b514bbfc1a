// Stepping through a folder of 2,000 ".preset" files of the product, each step listing the
// folder, sorting it and loading the next file into the product with its 104 multiparameters.
// Goal: under 20 ms per step.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchFolder.h"
#include "editor/presets/ZPluginPresets.h"
#include "hosts/ZHostEntry.h"
#include "modulation/ZLFO.h"
#include "product/CustomPlugin.h"

namespace {

constexpr int kPresetCount = 2000;

// The main folder's files: a fifth of them in sub-folders, each holding every multiparameter.
void FillPresets(const std::string& folder) {
  const std::string main = folder + "/Quorvane/Lowdrift";
  for (int i = 0; i < kPresetCount; ++i) {
    const std::string sub = i % 5 == 0 ? "/Set " + std::to_string(i % 20) : "";
    std::filesystem::create_directories(main + sub);
    std::ofstream file(main + sub + "/Preset " + std::to_string(i) + ".preset");
    file << "<preset";
    for (int k = 1; k <= 104; ++k) file << ' ' << k << "=\"" << (k * 7 + i) % 100 / 100.0 << '"';
    file << "/>";
  }
}

// The product over the filled folder, made once.
CustomPlugin& Product() {
  static std::unique_ptr<ZAudioPlugin> created = [] {
    ZAudioPlugin::ZLFO::Install();
    auto made = CreatePlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()});
    made->Initialize();
    return made;
  }();
  auto& product = dynamic_cast<CustomPlugin&>(*created);
  product.GetPresets().DocumentsFolder = ZString::FromUtf8(detail::BenchFolder(FillPresets));
  return product;
}

void BM_StepPreset(benchmark::State& state) {
  CustomPlugin& product = Product();
  for (auto _ : state) product.StepPreset(+1, ZString());
  benchmark::DoNotOptimize(product.GetPresets().GetCurrentPresetName(ZString()));
  state.SetLabel(std::to_string(kPresetCount) + " presets");
}
BENCHMARK(BM_StepPreset)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The listing and sorting alone, the part of a step that grows with the folder.
void BM_ListPresetPaths(benchmark::State& state) {
  CustomPlugin& product = Product();
  for (auto _ : state) benchmark::DoNotOptimize(product.GetPresets().ListPresetPaths(ZString()));
}
BENCHMARK(BM_ListPresetPaths)->Unit(benchmark::kMillisecond);

}  // namespace
