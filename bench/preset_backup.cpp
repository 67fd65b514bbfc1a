// Backing up 200 preset files of 100 KB one after another and on the task pool, and restoring
// the archive into an empty folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/BenchFolder.h"
#include "io/ZLargeResourceLibrary.h"
#include "plugin/presets/ZPresetBackup.h"

namespace {

constexpr int kFiles = 200;
constexpr size_t kFileSize = 100 * 1024;

// Preset-like text: repeated element names with varying values, so it compresses as real ones do.
const std::string& UserFolder() {
  return detail::BenchFolder([](const std::string& folder) {
    std::mt19937 random(7);
    for (int i = 0; i < kFiles; ++i) {
      std::string text = "<benchpresets>";
      while (text.size() < kFileSize)
        text += "<preset name=\"p" + std::to_string(random() % 1000) + "\"><s v=\"" +
                std::to_string(random()) + "\"/></preset>";
      text.resize(kFileSize);
      std::filesystem::create_directories(folder + "/Sub" + std::to_string(i % 10));
      std::ofstream(folder + "/Sub" + std::to_string(i % 10) + "/f" + std::to_string(i) + ".presets",
                    std::ios::binary)
          << text;
    }
  });
}

ZString ArchivePath() {
  static const std::string& folder = detail::BenchFolder([](const std::string&) {});
  return ZString::FromUtf8((folder + "/all.presetbackup").c_str());
}

void BM_PresetBackup(benchmark::State& state) {
  const ZString user = ZString::FromUtf8(UserFolder().c_str());
  const uint32_t options =
      ZPresetBackup::kOptions | (state.range(0) == 0 ? ZLargeResourceLibrary::kSequential : 0u);
  for (auto _ : state) {
    ZStringArray files;
    ZPresetBackup::Backup(user, ArchivePath(), files, options);
    benchmark::DoNotOptimize(files.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileSize));
  state.SetLabel(state.range(0) == 0 ? "serial" : "task pool");
}
BENCHMARK(BM_PresetBackup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PresetRestore(benchmark::State& state) {
  ZStringArray files;
  ZPresetBackup::Backup(ZString::FromUtf8(UserFolder().c_str()), ArchivePath(), files, ZPresetBackup::kOptions);
  static const std::string& target = detail::BenchFolder([](const std::string&) {});
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ignored;
    std::filesystem::remove_all(target + "/user", ignored);
    std::filesystem::create_directories(target + "/user", ignored);
    state.ResumeTiming();
    const auto result = ZPresetBackup::Restore(ZString::FromUtf8((target + "/user").c_str()), ArchivePath());
    benchmark::DoNotOptimize(result.written);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_PresetRestore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
