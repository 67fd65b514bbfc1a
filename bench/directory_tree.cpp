// Listing and sorting one folder of 20,000 sub-folders into directory nodes (goal: under 50 ms),
// with and without reading the folder settings.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/BenchFolder.h"
#include "widgets/files/ZDirectoryNode.h"

namespace {

constexpr int kFolders = 20000;

const std::string& BigFolder() {
  return detail::BenchFolder([](const std::string& folder) {
    for (int i = 0; i < kFolders; ++i)
      std::filesystem::create_directory(folder + "/Take " + std::to_string((i * 7919) % kFolders));
  });
}

void BM_ListAndSort(benchmark::State& state) {
  const ZString path = ZString::FromUtf8(BigFolder());
  const bool settings = state.range(0) != 0;
  for (auto _ : state) {
    ZDirectoryNode root(path, false, settings, 0);
    root.EnsureScanned();
    if (root.ChildCount() != kFolders) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(root.Child(0));
  }
}
BENCHMARK(BM_ListAndSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
