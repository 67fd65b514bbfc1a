// One instance of the product, created and set up as a host does it (stereo, 512-frame blocks),
// at 48 and 192 kHz.
//
// BM_InstanceCreateSetup/<rate>: creating the instance, initialising it and setting it up; its
// "allocated_MB" counter is the heap the instance holds once set up, "resident_MB" what the
// process keeps resident with the instance alive beyond what it kept before (glibc's heap
// accounting and /proc/self/statm; both read 0 where those are not available).
//
// BM_InstancesInOneProcess/<rate>: twenty instances alive at once in a fresh process;
// "allocated_MB" and "resident_MB" are the twenty together, "shared_MB" the heap the first
// instance adds beyond what each later one holds (the library's start-up, tables and plans the
// instances share).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/ZModule.h"
#include "hosts/ZHostEntry.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

constexpr int32_t kInstanceBlock = 512;

double HeapBytes() {
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
#else
  return 0.0;
#endif
}

double ResidentBytes() {
  FILE *file = fopen("/proc/self/statm", "r");
  if (file == nullptr) return 0.0;
  long pages = 0;
  long resident = 0;
  const int read = fscanf(file, "%ld %ld", &pages, &resident);
  fclose(file);
  return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE))
                   : 0.0;
}

std::unique_ptr<ZAudioPlugin> CreateSetUp(double rate) {
  const ZString name("Lowdrift");
  auto plugin =
      CreatePlugin(ZPluginCreationContext{ZModuleRegistry::Find(name), name, ZString()});
  plugin->Initialize();
  plugin->SetSampleRate(rate);
  plugin->HostMaxBlockSize = kInstanceBlock;
  plugin->SetChannelCount(2);
  plugin->Setup();
  return plugin;
}

void BM_InstanceCreateSetup(benchmark::State &state) {
  const double rate = static_cast<double>(state.range(0));
  // The library's own start-up (FFT wisdom, the planner's test) is paid once, as by a host.
  ZModuleAddRef(ZString("Lowdrift"));
  CreateSetUp(rate)->Uninitialize();
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto plugin = CreateSetUp(rate);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    seconds += elapsed.count();
    state.SetIterationTime(elapsed.count());
    plugin->Uninitialize();
  }
  // The figures of one more instance, measured apart from the timing.
  malloc_trim(0);
  const double heapBefore = HeapBytes();
  const double residentBefore = ResidentBytes();
  auto plugin = CreateSetUp(rate);
  state.counters["allocated_MB"] = (HeapBytes() - heapBefore) / 1e6;
  state.counters["resident_MB"] = (ResidentBytes() - residentBefore) / 1e6;
  state.counters["ms"] = 1e3 * seconds / static_cast<double>(state.iterations());
  plugin->Uninitialize();
}

void BM_InstancesInOneProcess(benchmark::State &state) {
  constexpr int kInstances = 20;
  const double rate = static_cast<double>(state.range(0));
  ZModuleAddRef(ZString("Lowdrift"));
  for (auto _ : state) {
    malloc_trim(0);
    const double heapBefore = HeapBytes();
    const double residentBefore = ResidentBytes();
    std::vector<std::unique_ptr<ZAudioPlugin>> plugins;
    double firstHeap = 0.0;
    for (int i = 0; i < kInstances; ++i) {
      plugins.push_back(CreateSetUp(rate));
      if (i == 0) firstHeap = HeapBytes() - heapBefore;
    }
    const double heap = HeapBytes() - heapBefore;
    state.counters["allocated_MB"] = heap / 1e6;
    state.counters["resident_MB"] = (ResidentBytes() - residentBefore) / 1e6;
    state.counters["shared_MB"] = (firstHeap - (heap - firstHeap) / (kInstances - 1)) / 1e6;
    for (auto &plugin : plugins) plugin->Uninitialize();
  }
}

// First, so that its first instance meets the process before any other.
BENCHMARK(BM_InstancesInOneProcess)
    ->Arg(48000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_InstanceCreateSetup)
    ->Arg(48000)
    ->Arg(192000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
