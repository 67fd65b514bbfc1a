#include <benchmark/benchmark.h>

#include <vector>

#include "modulation/ZModulationSourceList.h"
#include "modulation/ZModulationVoice.h"
#include "modulation/ZModulator.h"
#include "plugin/parameters/ZModulationContext.h"

// One parameter's modulation over a block of normalised values: two rows, a moving head source
// combined with a constant one, applied linearly or on the frequency scale, clamped or wrapped.
// Items are samples.
namespace {

class BenchSources final : public ZModulationSourceList {
 public:
  BenchSources() {
    for (size_t i = 0; i < block_.size(); ++i) block_[i] = static_cast<float>(i % 97) / 97.0f;
  }
  int32_t FindSource(const ZString&) const override { return 0; }
  ZString GetSourceName(int32_t) const override { return ZString("Env 1"); }
  bool IsSourceOn(int32_t) const override { return true; }
  bool IsSourceConstant(int32_t index) const override { return index != 0; }
  bool IsConstantFor(ZModulationContext*, int32_t index, int32_t) override { return index != 0; }
  double GetValue(ZModulationContext*, const ZParameter*, int32_t, int32_t) override {
    return 0.25;
  }
  const float* GetSourceBlock(ZModulationContext*, const ZParameter*, int32_t,
                              int32_t) override {
    return block_.data();
  }
  ZAnalogDriftSettings GetDriftSettings() const override { return drift; }

  ZAnalogDriftSettings drift;

 private:
  std::vector<float> block_ = std::vector<float>(ZModulator::kMaxBlockLength);
};

template <class T>
void BM_ModulateBlock(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  BenchSources sources;
  ZModulator modulator(&sources, nullptr);
  modulator.Count = 2;
  modulator.SlotCounts = {2, 1, 0, 0};
  modulator.GetSlot(0, 0).SourceIndex = 0;
  modulator.GetSlot(0, 1).SourceIndex = 1;
  modulator.GetSlot(0, 1).Operation = ZModulator::kAdd;
  modulator.GetSlot(1, 0).SourceIndex = 0;
  modulator.GetDepth().GetValue().Set(0.3);
  modulator.Domain = static_cast<int32_t>(state.range(1));
  modulator.Circular = state.range(2) != 0;
  std::vector<T> values(static_cast<size_t>(n), static_cast<T>(0.5));
  for (auto _ : state) {
    modulator.ModulateBlock(nullptr, values.data(), n);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(sizeof(T)));
}

// Drift alone on a parameter without rows: one spline point per sample, a new random point 16
// times a second, at 48 kHz in blocks of 512.
void BM_AnalogDriftBlock(benchmark::State& state) {
  constexpr int32_t kBlock = 512;
  BenchSources sources;
  sources.drift = {true, 0.5, 1.0, 48000.0};
  ZModulator modulator(&sources, nullptr);
  modulator.SetAnalogDrift(0.5);
  ZModulationVoice voice(1);
  ZModulationContext context;
  context.Voice = &voice;
  std::vector<float> values(kBlock, 0.5f);
  for (auto _ : state) {
    voice.RewindDrift();
    modulator.ModulateBlock(&context, values.data(), kBlock);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_AnalogDriftBlock);

BENCHMARK(BM_ModulateBlock<double>)
    ->ArgNames({"n", "frequency", "circular"})
    ->ArgsProduct({{32, 256, 2048}, {0, 1}, {0, 1}});
BENCHMARK(BM_ModulateBlock<float>)
    ->ArgNames({"n", "frequency", "circular"})
    ->ArgsProduct({{32, 256, 2048}, {0, 1}, {0, 1}});

}  // namespace
