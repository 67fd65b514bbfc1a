// The product at 48 kHz in 512-frame stereo blocks, noise in.
//
// BM_ProductBlock/<n>: 512 frames through the plug-in's processing entry (try-lock, sleep test,
// sub-blocks, its rack, bypass, limiter and ceiling) in host blocks of n: what a host pays for
// the product. Its "real_time_factor" counter is the processing time over the audio's duration;
// short blocks show the fixed cost of a block call. Each runs kProductRepetitions times and shows
// the mean, median, deviation and variation of the runs: on a shared machine single runs of
// under a second read up to 5 % apart as the machine's speed moves, and the median is the
// code's figure.
//
// BM_ProductBlockRatio/<n>: the per-sample cost of host blocks of n over that of 512-frame host
// blocks, both measured in the same run and in turn. Each iteration plays the next
// kRatioWindow product blocks of the noise in 512-frame host blocks, then the next kRatioWindow
// in blocks of n, and takes the ratio of the two times; "ratio" is the median of the iterations'
// ratios. Taken in turn, a change of the machine's speed over the run meets both sides alike, and
// the median leaves out an iteration in which the machine took time from one side alone.
//
// BM_ProductModule/<n>:<id>: each top-level module that the default rack runs, in processing
// order, alone: its own block, on the module instance the rack created (with its settings and
// nested modules). Its "share" counter is its time over the product's block time, measured once
// before the benchmarks run; what the shares leave of 1 is the container's own work.
//
// BM_ProductModuleSwitch/<n>:<id>: the module's "Enabled" switch flipped from inside a block,
// as a host's or a macro's change reaches it: the time the audio thread spends on the change
// alone (the rack's routing follows off the audio thread). A block runs, untimed, after each.
//
// BM_ProductFirstHostChange/<n>:<id>: the first host change to reach the module after the host
// list was rebuilt (untimed before each), made from inside a block as a host's automation is:
// the audio thread's part of it alone. A block runs, untimed, after each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchMedian.h"
#include "bench/BenchProduct.h"
#include "core/ZAudioThreadScope.h"
#include "core/ZModule.h"
#include "hosts/ZHostEntry.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/containers/ZAudioPluginModular.h"
#include "plugin/containers/ZModuleRecord.h"

namespace {

using detail::BenchProduct;
using detail::kProductBlock;

constexpr double kProductRate = 48000.0;
constexpr int kProductRepetitions = 9;
constexpr double kProductBlockSeconds = kProductBlock / kProductRate;

// Runs body for every iteration; the wall seconds per iteration.
template <class Body>
double SecondsPerIteration(benchmark::State &state, Body body) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.SetItemsProcessed(state.iterations() * kProductBlock);
  return elapsed.count() / static_cast<double>(state.iterations());
}

void BM_ProductBlock(benchmark::State &state, BenchProduct *product) {
  const auto length = static_cast<int32_t>(state.range(0));
  const double seconds =
      SecondsPerIteration(state, [product, length] { product->ProcessInBlocks(length); });
  // Processing time over the audio's duration.
  state.counters["real_time_factor"] = seconds / kProductBlockSeconds;
}

// Product blocks per side of an iteration of the ratio: 16384 frames, a whole number of periods
// of the convolution's stages (every 128 to 2048 frames), and long enough that each side takes
// its share of the other work the product does every so many frames (the analyses' frames).
constexpr int32_t kRatioWindow = 32;

// Wall seconds of kRatioWindow product blocks in host blocks of length frames.
double WindowSeconds(BenchProduct *product, int32_t length) {
  const auto start = std::chrono::steady_clock::now();
  for (int32_t b = 0; b < kRatioWindow; ++b) product->ProcessInBlocks(length);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

void BM_ProductBlockRatio(benchmark::State &state, BenchProduct *product) {
  const auto length = static_cast<int32_t>(state.range(0));
  std::vector<double> ratios;
  for (auto _ : state) {
    const double whole = WindowSeconds(product, kProductBlock);
    ratios.push_back(WindowSeconds(product, length) / whole);
  }
  state.counters["ratio"] = detail::Median(ratios);
}

void BM_ProductModule(benchmark::State &state, BenchProduct *product, ZAudioPlugin *module,
                      double productBlockSeconds) {
  const double seconds =
      SecondsPerIteration(state, [product, module] { product->ProcessBlock(*module); });
  state.counters["share"] = seconds / productBlockSeconds;
}

void BM_ProductModuleSwitch(benchmark::State &state, BenchProduct *product,
                            ZModuleRecord *record) {
  ZAudioPlugin &plugin = *product->plugin;
  const double start = record->Enabled.GetNormalized();
  bool flipped = false;
  for (auto _ : state) {
    const double value = flipped ? start : 1.0 - start;
    flipped = !flipped;
    const auto begin = std::chrono::steady_clock::now();
    {
      const ZAudioThreadScope block(plugin.GetBlockThread());
      if (record->Enabled.SetNormalized(value)) record->Enabled.Changed(value);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    state.SetIterationTime(elapsed.count());
    product->ProcessBlock(plugin);
  }
  if (flipped && record->Enabled.SetNormalized(start)) record->Enabled.Changed(start);
}

// The host index of the module's first parameter in the product's host list (its names begin
// with the module's); -1 when it has none.
int32_t FirstHostIndexOf(ZAudioPlugin &plugin, const ZModuleRecord &record) {
  const std::string prefix = record.GetName().ToUtf8() + " - ";
  for (int32_t i = 0; i < plugin.GetParameterEntryCount(); ++i)
    if (plugin.GetHostParameterName(i, true).ToUtf8().rfind(prefix, 0) == 0) return i;
  return -1;
}

void BM_ProductFirstHostChange(benchmark::State &state, BenchProduct *product, int32_t index) {
  ZAudioPlugin &plugin = *product->plugin;
  const double start = plugin.GetParameterEntry(index).GetParameter()->GetNormalized();
  bool flipped = false;
  for (auto _ : state) {
    plugin.RebuildHostParameters(false);
    const double value = flipped ? start : (start < 0.5 ? start + 0.25 : start - 0.25);
    flipped = !flipped;
    const auto begin = std::chrono::steady_clock::now();
    {
      const ZAudioThreadScope block(plugin.GetBlockThread());
      plugin.SetParameterFromHost(0, index, value);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    state.SetIterationTime(elapsed.count());
    product->ProcessBlock(plugin);
  }
  if (flipped) plugin.SetParameterFromHost(0, index, start);
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchProduct product(kProductRate);
  benchmark::RegisterBenchmark("BM_ProductBlock", BM_ProductBlock, &product)
      ->Arg(kProductBlock)
      ->Arg(64)
      ->Arg(32)
      ->UseRealTime()
      ->Repetitions(kProductRepetitions)
      ->DisplayAggregatesOnly(true);
  benchmark::RegisterBenchmark("BM_ProductBlockRatio", BM_ProductBlockRatio, &product)
      ->Arg(64)
      ->Arg(32)
      ->UseRealTime()
      ->MinTime(2.0);
  // The modules are known only once the rack stands, so they are registered here.
  auto *rack = dynamic_cast<ZAudioPluginModular *>(product.plugin.get());
  if (rack != nullptr) {
    const double productBlockSeconds = product.MeasureBlockSeconds();
    for (int32_t i = 0; i < rack->GetModuleCount(); ++i) {
      ZModuleRecord &record = *rack->GetModule(i);
      const std::string name =
          "BM_ProductModule/" + std::to_string(i) + ":" + record.GetName().ToUtf8();
      benchmark::RegisterBenchmark(name.c_str(), BM_ProductModule, &product, &record.GetModule(),
                                   productBlockSeconds)
          ->UseRealTime();
    }
    for (int32_t i = 0; i < rack->GetModuleCount(); ++i) {
      ZModuleRecord &record = *rack->GetModule(i);
      const std::string name =
          "BM_ProductModuleSwitch/" + std::to_string(i) + ":" + record.GetName().ToUtf8();
      // A fixed count: each timed change is microseconds, the untimed block after it far more.
      benchmark::RegisterBenchmark(name.c_str(), BM_ProductModuleSwitch, &product, &record)
          ->UseManualTime()
          ->Iterations(200);
    }
    for (int32_t i = 0; i < rack->GetModuleCount(); ++i) {
      ZModuleRecord &record = *rack->GetModule(i);
      const int32_t index = FirstHostIndexOf(*product.plugin, record);
      if (index < 0) continue;
      const std::string name =
          "BM_ProductFirstHostChange/" + std::to_string(i) + ":" + record.GetName().ToUtf8();
      benchmark::RegisterBenchmark(name.c_str(), BM_ProductFirstHostChange, &product, index)
          ->UseManualTime()
          ->Iterations(50);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
