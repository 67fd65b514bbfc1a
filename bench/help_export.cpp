// The product's whole HTML help export, as lowdrift-render --export-help runs it: the editor
// opened off screen, every window and control documented, the pictures written as PNG files
// (goal: under 20 s on one core).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/ZModule.h"
#include "hosts/ZHostEntry.h"
#include "platform/EmbeddedView.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

void BM_ProductHelpExport(benchmark::State& state) {
  const ZString name("Lowdrift");
  ZModuleAddRef(name);
  auto plugin = CreatePlugin(ZPluginCreationContext{ZModuleRegistry::Find(name), name, ZString()});
  plugin->Initialize();
  if (!plugin->CreateEditor()) {
    state.SkipWithError("the product has no editor");
    plugin->Uninitialize();
    return;
  }
  const std::string folder =
      (std::filesystem::temp_directory_path() / "lowdrift_bench_help").string();
  for (auto _ : state) {
    if (!plugin->GetPluginWindow()->WriteHelp(folder.c_str(), 1.0)) {
      state.SkipWithError("the help could not be written");
      break;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  plugin->Uninitialize();
  plugin.reset();
  ZModuleDecRef(ZModuleRegistry::Find(name));
}
BENCHMARK(BM_ProductHelpExport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
