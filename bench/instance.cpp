// One instance of the product, created and set up as a host does it (stereo, 512-frame blocks),
// at 48 and 192 kHz.
//
// BM_FirstInstanceInFreshProcess/<rate>/<stored>: the first instance of a fresh process. The
// program starts itself again as a child that creates and sets up one instance before anything
// else (the library's start-up included), with a user data folder of its own (HOME a new
// temporary folder, the XDG folders unset): stored 0 leaves it empty, as on a user's first load
// or a plug-in scan (no stored FFT plans); stored 1 gives it what a child before stored there.
// "ms" is the creation and set-up, "allocated_MB" the heap the child holds once set up,
// "resident_MB" the child's whole resident memory then.
//
// BM_InstanceCreateSetup/<rate>: an instance after a first one in the same process: creating
// it, initialising it and setting it up; its "allocated_MB" counter is the heap the instance
// holds once set up, "resident_MB" what the process keeps resident with the instance alive
// beyond what it kept before (glibc's heap accounting and /proc/self/statm; both read 0 where
// those are not available).
//
// BM_InstancesInOneProcess/<rate>: twenty instances alive at once; "allocated_MB" and
// "resident_MB" are the twenty together, "shared_MB" the heap the first instance adds beyond
// what each later one holds (the library's start-up, tables and plans the instances share).

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ProcessMemory.h"
#include "core/ZModule.h"
#include "hosts/ZHostEntry.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

using detail::HeapBytes;
using detail::ResidentBytes;

constexpr int32_t kInstanceBlock = 512;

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

constexpr char kChildFlag[] = "--first-instance";

// The child: one instance first thing, its figures on standard output.
int RunFirstInstance(double rate) {
  const double heapBefore = HeapBytes();
  const auto start = std::chrono::steady_clock::now();
  ZModuleAddRef(ZString("Lowdrift"));
  auto plugin = CreateSetUp(rate);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%f %f %f\n", 1e3 * elapsed.count(), (HeapBytes() - heapBefore) / 1e6,
              ResidentBytes() / 1e6);
  std::fflush(stdout);
  plugin->Uninitialize();
  return 0;
}

// Starts this program again as the child with home as its HOME; false when it did not report.
bool MeasureInChild(double rate, const std::string& home, double figures[3]) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const std::string rateText = std::to_string(static_cast<long>(rate));
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    setenv("HOME", home.c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "LOWDRIFT_FFT_PLANNING"})
      unsetenv(name);
    char self[] = "/proc/self/exe";
    char flag[sizeof kChildFlag];
    std::memcpy(flag, kChildFlag, sizeof kChildFlag);
    char* const arguments[] = {self, flag, const_cast<char*>(rateText.c_str()), nullptr};
    execv(self, arguments);
    _exit(127);
  }
  close(pipeEnds[1]);
  FILE* report = fdopen(pipeEnds[0], "r");
  bool read = false;
  if (report != nullptr) {
    read = std::fscanf(report, "%lf %lf %lf", &figures[0], &figures[1], &figures[2]) == 3;
    std::fclose(report);
  } else {
    close(pipeEnds[0]);
  }
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return child > 0 && read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_FirstInstanceInFreshProcess(benchmark::State &state) {
  const double rate = static_cast<double>(state.range(0));
  const bool stored = state.range(1) != 0;
  std::string folder = (std::filesystem::temp_directory_path() / "lowdrift-home-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  double figures[3] = {};
  // A child before the measured ones stores what a first run stores.
  bool ok = !stored || MeasureInChild(rate, folder, figures);
  double ms = 0.0;
  for (auto _ : state) {
    ok = ok && MeasureInChild(rate, folder, figures);
    state.SetIterationTime(figures[0] / 1e3);
    ms += figures[0];
    if (!stored) {
      // Empty again for the next child.
      std::filesystem::remove_all(folder);
      std::filesystem::create_directory(folder);
    }
  }
  std::filesystem::remove_all(folder);
  if (!ok) {
    state.SkipWithError("the child made no instance");
    return;
  }
  state.counters["ms"] = ms / static_cast<double>(state.iterations());
  state.counters["allocated_MB"] = figures[1];
  state.counters["resident_MB"] = figures[2];
}

BENCHMARK(BM_FirstInstanceInFreshProcess)
    ->Args({48000, 0})
    ->Args({48000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// First of the in-process cases, so that its first instance meets the process before any other.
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

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) return RunFirstInstance(std::atof(argv[2]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
