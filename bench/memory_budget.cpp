// One instance of the product rendering offline at 192 kHz (stereo, 512-frame blocks of noise),
// its settings at their largest legal values, against the instance's oversampling budget. It runs
// once; the resident high-water mark is the whole process's.
//
// BM_LargestEntriesOneByOne: every entry of the product's parameter list in turn moved to its
// highest position (normalized 1), two blocks played, then moved back and a block played.
// "peak_resident_MB" is the process's resident high-water mark at the end, "base_resident_MB"
// the resident size with the instance set up at its defaults before the first entry,
// "above_base_MB" the peak minus that base: what the budget bounds, since it is defined on top of
// what the rack at 1x uses. "budget_MB" is the instance's budget, "counted_MB" what the budget
// counts as given out at the end; "routing_lines_MB" what the routing lines (the racks' stage
// delays, the latency-compensation lines, the gain control's delay) hold at the end, and
// "base_routing_lines_MB" what they held at the defaults; "largest_entry_MB" the most one entry
// left resident beyond the base while it stood at its highest (its index in "largest_entry").
//
// BM_LargestEntriesTogether: every entry moved to its highest position at once, then 16 blocks
// played; the same counters but the largest entry, and "refused_settings" the lines of the load
// report that tell of a refused setting, "output_finite" 1 when the last block's output is
// finite. Run it alone (--benchmark_filter) for a peak
// of its own.
//
// BM_StateWithEveryModuleAtItsLargestFactor: a host state that asks every module for its largest
// factor (written by an instance that never sets those up) loaded through the host interface into
// a fresh instance set up at its defaults, then 16 blocks played; the counters of
// BM_LargestEntriesTogether, "refused_settings" read from the load report the load posts, and
// "loaded" 1 when the load took the state. Alone too.
//
// The machine is shared: the program starts only while the system has kRequiredAvailableBytes
// available, and (without a sanitizer) caps its address space at kAddressSpaceBytes, so that an
// instance past its budget fails an allocation instead of taking the machine.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/BenchProduct.h"
#include "bench/ProcessMemory.h"
#include "core/ZMemoryStream.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostParameterEntry.h"

namespace {

constexpr double kBudgetRate = 192000.0;
// Room for the instance, its budget and the allocator's slack twice over; the address space
// also holds reservations never touched (thread stacks, the FFT library's).
constexpr double kRequiredAvailableBytes = 4.0 * static_cast<double>(int64_t{1} << 30);
constexpr rlim_t kAddressSpaceBytes = rlim_t{8} << 30;
// A sanitizer's shadow memory is address space the cap would refuse: there only the check of
// available memory guards.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// "MemAvailable" of /proc/meminfo; 0 where the system does not tell.
double AvailableBytes() {
  FILE *file = fopen("/proc/meminfo", "r");
  if (file == nullptr) return 0.0;
  char line[256];
  double kilobytes = 0.0;
  while (fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, "MemAvailable:", 13) == 0 &&
        std::sscanf(line + 13, "%lf", &kilobytes) == 1)
      break;
  }
  fclose(file);
  return kilobytes * 1024.0;
}

// The lines of a load report that tell of a refused setting.
int32_t RefusedLines(const std::string &report) {
  int32_t count = 0;
  for (size_t at = report.find(" was refused: "); at != std::string::npos;
       at = report.find(" was refused: ", at + 1))
    ++count;
  return count;
}

// Rendered offline, so that every redesign a change asks for is made before the next block.
class BudgetProduct : public detail::BenchProduct {
 public:
  BudgetProduct() : BenchProduct(kBudgetRate, ZAudioPluginBase::kRunOffline) {}

  void Play(int32_t blocks) {
    for (int32_t b = 0; b < blocks; ++b) ProcessBlock(*plugin);
  }
  // The lines of the load report that tell of a refused setting.
  int32_t RefusedSettings() const {
    return RefusedLines(plugin->GetSharedSettings().LoadMessages.ToUtf8());
  }
  // Whether the last block's stereo output is finite.
  bool OutputFinite() const {
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < detail::kProductBlock; ++i)
        if (!std::isfinite(outputs[static_cast<size_t>(c)][i])) return false;
    return true;
  }
  // Moves entry i to normalized; returns where it stood, or a negative value for an entry without
  // a parameter.
  double Move(int32_t i, double normalized) {
    ZParameter *parameter = plugin->GetParameterEntry(i).GetParameter();
    if (parameter == nullptr) return -1.0;
    const double before = parameter->GetNormalized();
    parameter->SetNormalized(normalized);
    parameter->NotifyChanged(true, true, false);
    return before;
  }
};

// The instance as it stands before the entries move: its resident size and what its routing
// lines hold.
struct Base {
  double resident;
  double routingLines;
};

Base Measure(ZAudioPlugin &plugin) {
  return {detail::ResidentBytes(), static_cast<double>(plugin.RoutingLinesHeld())};
}

void Report(benchmark::State &state, const Base &at, ZAudioPlugin &plugin) {
  const double base = at.resident;
  const double peak = detail::PeakResidentBytes();
  state.counters["base_resident_MB"] = base / 1e6;
  state.counters["base_routing_lines_MB"] = at.routingLines / 1e6;
  state.counters["routing_lines_MB"] = static_cast<double>(plugin.RoutingLinesHeld()) / 1e6;
  state.counters["peak_resident_MB"] = peak / 1e6;
  state.counters["above_base_MB"] = (peak - base) / 1e6;
  state.counters["budget_MB"] = static_cast<double>(detail::kOversamplingBudgetBytes) / 1e6;
  state.counters["counted_MB"] = static_cast<double>(plugin.MemoryBudgetUsed()) / 1e6;
}

// The product behind a host interface at the budget's rate, rendering offline, fed the same
// noise as BudgetProduct.
class BudgetHost : public ZAudioPluginInterface {
 public:
  BudgetHost() {
    AttachPlugin(detail::BenchProduct::CreateStarted(), "VST3");
    SetOffline(true);
    SetChannelCounts(2, 2);
    SetSampleRate(kBudgetRate);
    ReserveScratch(detail::kProductBlock);
    Plugin().Setup();
    std::mt19937 random(45);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (size_t c = 0; c < 2; ++c) {
      in_[c].resize(detail::kProductBlock);
      for (float &sample : in_[c]) sample = noise(random);
      out_[c].resize(detail::kProductBlock);
    }
  }
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t *) override {}

  ZAudioPlugin &Plugin() { return static_cast<ZAudioPlugin &>(*GetPlugin()); }
  // Every module of the rack, at every depth.
  std::vector<ZAudioPlugin *> Modules() {
    std::vector<ZAudioPlugin *> found;
    Plugin().CollectPluginTree(found);
    std::erase(found, &Plugin());
    return found;
  }
  std::vector<uint8_t> Save() {
    ZMemoryStream stream;
    SaveState(stream);
    return {stream.GetData(), stream.GetData() + stream.GetSize()};
  }
  void Play(int32_t blocks) {
    float *inputs[2] = {in_[0].data(), in_[1].data()};
    float *outputs[2] = {out_[0].data(), out_[1].data()};
    for (int32_t b = 0; b < blocks; ++b) {
      ProcessAudio(inputs, outputs, detail::kProductBlock);
      benchmark::DoNotOptimize(out_[0].data());
      benchmark::ClobberMemory();
    }
  }
  bool OutputFinite() const {
    for (const std::vector<float> &channel : out_)
      for (const float sample : channel)
        if (!std::isfinite(sample)) return false;
    return true;
  }

 private:
  std::vector<float> in_[2];
  std::vector<float> out_[2];
};

void BM_LargestEntriesOneByOne(benchmark::State &state) {
  for (auto _ : state) {
    BudgetProduct product;
    product.Play(2);
    const Base base = Measure(*product.plugin);
    double largest = 0.0;
    int32_t largestEntry = -1;
    // The list may change while entries move (a module switched in or out): its count is read
    // again at every step.
    for (int32_t i = 0; i < product.plugin->GetParameterEntryCount(); ++i) {
      const double before = product.Move(i, 1.0);
      if (before < 0.0) continue;
      product.Play(2);
      const double grown = detail::ResidentBytes() - base.resident;
      if (grown > largest) {
        largest = grown;
        largestEntry = i;
      }
      if (i < product.plugin->GetParameterEntryCount()) product.Move(i, before);
      product.Play(1);
    }
    Report(state, base, *product.plugin);
    state.counters["largest_entry_MB"] = largest / 1e6;
    state.counters["largest_entry"] = largestEntry;
  }
}

void BM_LargestEntriesTogether(benchmark::State &state) {
  for (auto _ : state) {
    BudgetProduct product;
    product.Play(2);
    const Base base = Measure(*product.plugin);
    for (int32_t i = 0; i < product.plugin->GetParameterEntryCount(); ++i) product.Move(i, 1.0);
    product.Play(16);
    Report(state, base, *product.plugin);
    state.counters["refused_settings"] = product.RefusedSettings();
    state.counters["output_finite"] = product.OutputFinite() ? 1.0 : 0.0;
  }
}

void BM_StateWithEveryModuleAtItsLargestFactor(benchmark::State &state) {
  for (auto _ : state) {
    std::vector<uint8_t> saved;
    {
      BudgetHost writer;
      for (ZAudioPlugin *module : writer.Modules()) {
        ZChoiceValue &value = module->OversamplingNormal.GetValue();
        value.SetIndex(detail::kOversamplingChoiceCount - 1);
        value.Clamp();
      }
      saved = writer.Save();
    }
    BudgetHost host;
    host.Play(2);
    const Base base = Measure(host.Plugin());
    const bool loaded = host.LoadState(saved.data(), static_cast<int64_t>(saved.size()));
    host.Play(16);
    Report(state, base, host.Plugin());
    ZPluginDialogRequest report;
    const bool reported = host.Plugin().PendingDialogs.TakeNext(report);
    state.counters["loaded"] = loaded ? 1.0 : 0.0;
    state.counters["refused_settings"] = reported ? RefusedLines(report.text.ToUtf8()) : 0;
    state.counters["output_finite"] = host.OutputFinite() ? 1.0 : 0.0;
  }
}

BENCHMARK(BM_LargestEntriesOneByOne)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LargestEntriesTogether)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_StateWithEveryModuleAtItsLargestFactor)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) {
  const double available = AvailableBytes();
  if (available < kRequiredAvailableBytes) {
    std::fprintf(stderr, "Not started: %.0f MB available, %.0f MB needed.\n", available / 1e6,
                 kRequiredAvailableBytes / 1e6);
    return 1;
  }
  const struct rlimit cap = {kAddressSpaceBytes, kAddressSpaceBytes};
  if (!kSanitized && setrlimit(RLIMIT_AS, &cap) != 0) {
    std::fprintf(stderr, "Not started: the address space could not be capped.\n");
    return 1;
  }
  // The instance's user data (presets, plans, window states) goes to a folder of its own.
  const std::string &home = detail::BenchFolder([](const std::string &) {});
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
