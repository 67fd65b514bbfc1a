// One instance of the product rendering offline at 192 kHz (stereo, 512-frame blocks of noise),
// its settings at their largest legal values, against the instance's oversampling budget. It runs
// once; the resident high-water mark is the whole process's.
//
// BM_LargestEntriesOneByOne: every entry of the product's parameter list in turn moved to its
// highest position (normalized 1), two blocks played, then moved back and a block played.
// "peak_resident_MB" is the process's resident high-water mark at the end, "base_resident_MB"
// the resident size with the instance set up before the first entry, "largest_entry_MB" the most
// one entry left resident beyond the base while it stood at its highest (its index in
// "largest_entry"), "budget_MB" the instance's oversampling budget.
//
// BM_LargestEntriesTogether: every entry moved to its highest position at once, then 16 blocks
// played; the same counters but the largest entry. Run it alone (--benchmark_filter) for a peak
// of its own.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "bench/BenchFolder.h"
#include "bench/BenchProduct.h"
#include "bench/ProcessMemory.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "plugin/base/ZHostParameterEntry.h"

namespace {

constexpr double kBudgetRate = 192000.0;

// Rendered offline, so that every redesign a change asks for is made before the next block.
class BudgetProduct : public detail::BenchProduct {
 public:
  BudgetProduct() : BenchProduct(kBudgetRate, ZAudioPluginBase::kRunOffline) {}

  void Play(int32_t blocks) {
    for (int32_t b = 0; b < blocks; ++b) ProcessBlock(*plugin);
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

void Report(benchmark::State &state, double base) {
  state.counters["base_resident_MB"] = base / 1e6;
  state.counters["peak_resident_MB"] = detail::PeakResidentBytes() / 1e6;
  state.counters["budget_MB"] = static_cast<double>(detail::kOversamplingBudgetBytes) / 1e6;
}

void BM_LargestEntriesOneByOne(benchmark::State &state) {
  for (auto _ : state) {
    BudgetProduct product;
    product.Play(2);
    const double base = detail::ResidentBytes();
    double largest = 0.0;
    int32_t largestEntry = -1;
    // The list may change while entries move (a module switched in or out): its count is read
    // again at every step.
    for (int32_t i = 0; i < product.plugin->GetParameterEntryCount(); ++i) {
      const double before = product.Move(i, 1.0);
      if (before < 0.0) continue;
      product.Play(2);
      const double grown = detail::ResidentBytes() - base;
      if (grown > largest) {
        largest = grown;
        largestEntry = i;
      }
      if (i < product.plugin->GetParameterEntryCount()) product.Move(i, before);
      product.Play(1);
    }
    Report(state, base);
    state.counters["largest_entry_MB"] = largest / 1e6;
    state.counters["largest_entry"] = largestEntry;
  }
}

void BM_LargestEntriesTogether(benchmark::State &state) {
  for (auto _ : state) {
    BudgetProduct product;
    product.Play(2);
    const double base = detail::ResidentBytes();
    for (int32_t i = 0; i < product.plugin->GetParameterEntryCount(); ++i) product.Move(i, 1.0);
    product.Play(16);
    Report(state, base);
  }
}

BENCHMARK(BM_LargestEntriesOneByOne)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LargestEntriesTogether)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) {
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
