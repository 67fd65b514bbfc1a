// The product's host state with every rack setting away from the built-in rack's: what a host
// pays to save it (BM_ProductStateSave) and to load it into the instance (BM_ProductStateLoad),
// off the audio thread. The "bytes" counter is the state's size.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZMemoryStream.h"
#include "hosts/ZHostEntry.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "product/ZRackSettings.h"

namespace {

class BenchHost : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

// The product behind a host interface, every setting of its list moved.
class ChangedProduct {
 public:
  ChangedProduct() {
    host.AttachPlugin(CreatePlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()}),
                      "VST3");
    ZAudioPluginBase& plugin = *host.GetPlugin();
    for (int32_t i = 0; i < plugin.GetParameterEntryCount(); ++i) {
      ZParameter* parameter = plugin.GetParameterEntry(i).GetParameter();
      if (!ZRackSettings::IsSetting(*parameter)) continue;
      // A third of the way along, or two thirds for a parameter that starts near there.
      const double position = parameter->GetNormalized() < 0.5 ? 0.67 : 0.33;
      parameter->SetNormalized(position);
      parameter->NotifyChanged(false, true, false);
    }
  }

  std::vector<uint8_t> Save() {
    ZMemoryStream stream;
    host.SaveState(stream);
    return {stream.GetData(), stream.GetData() + stream.GetSize()};
  }

  BenchHost host;
};

void BM_ProductStateSave(benchmark::State& state) {
  ChangedProduct product;
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> saved = product.Save();
    bytes = saved.size();
    benchmark::DoNotOptimize(saved.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ProductStateLoad(benchmark::State& state) {
  ChangedProduct product;
  const std::vector<uint8_t> saved = product.Save();
  for (auto _ : state) {
    const bool loaded = product.host.LoadState(saved.data(), static_cast<int64_t>(saved.size()));
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["bytes"] = static_cast<double>(saved.size());
}

// A reopened project: the state loaded into a fresh instance, which has not listed its rack
// settings yet.
void BM_ProductStateLoadFresh(benchmark::State& state) {
  const std::vector<uint8_t> saved = ChangedProduct().Save();
  std::unique_ptr<BenchHost> host;
  for (auto _ : state) {
    // The instance before goes and the next is made untimed.
    state.PauseTiming();
    host.reset();
    host = std::make_unique<BenchHost>();
    host->AttachPlugin(
        CreatePlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()}), "VST3");
    state.ResumeTiming();
    const bool loaded = host->LoadState(saved.data(), static_cast<int64_t>(saved.size()));
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["bytes"] = static_cast<double>(saved.size());
}

}  // namespace

BENCHMARK(BM_ProductStateSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProductStateLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProductStateLoadFresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
