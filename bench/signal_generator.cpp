#include <benchmark/benchmark.h>

#include <vector>

#include "core/ZAudioThreadScope.h"
#include "modulation/ZSignalGenerator.h"
#include "tests/modulation/ZSignalGeneratorFixtures.h"
#include "tests/plugin/containers/ZTestModules.h"

// The signal generator's hot paths: one render of a cycle (items are the cycle's 8192 points)
// in mode "Normal" with every transformation on or in mode "Harmonics", or with Full skew alone;
// the audio thread's share of a change rendered off it; and the per-sample table lookup that
// modulation sources run, over blocks of 512 samples (items are samples).
namespace {

void BM_RenderCycle(benchmark::State& state) {
  ZSignalGenerator generator;
  const bool harmonics = state.range(0) != 0;
  if (harmonics) {
    generator.Settings.Mode = ZSignalGeneratorSettings::kModeHarmonics;
    generator.Settings.Count = 256;
  } else {
    SetEveryTransformation(generator);
  }
  for (auto _ : state) {
    generator.MarkChanged(harmonics);
    benchmark::DoNotOptimize(generator.UpdateIfChanged());
  }
  state.SetItemsProcessed(state.iterations() * ZSignalGenerator::kTableSize);
}
BENCHMARK(BM_RenderCycle)->ArgNames({"harmonics"})->Arg(0)->Arg(1);

// One render with "Full skew" as the only transformation: the power of each point's phase.
void BM_RenderFullSkew(benchmark::State& state) {
  ZSignalGenerator generator;
  generator.LiveShape.FullSkew = -0.3;
  for (auto _ : state) {
    generator.MarkChanged(false);
    benchmark::DoNotOptimize(generator.UpdateIfChanged());
  }
  state.SetItemsProcessed(state.iterations() * ZSignalGenerator::kTableSize);
}
BENCHMARK(BM_RenderFullSkew);

// What a change of every transformation costs the audio thread when the owner renders off it:
// the look that takes the live settings aside. The render runs untimed after each.
void BM_HandOffChange(benchmark::State& state) {
  containertest::GainModule owner{containertest::Context("Owner")};
  ZSignalGenerator generator;
  generator.RenderOffAudioThread(owner);
  SetEveryTransformation(generator);
  for (auto _ : state) {
    generator.MarkChanged(false);
    {
      const ZAudioThreadScope block;
      benchmark::DoNotOptimize(generator.UpdateIfChanged());
    }
    state.PauseTiming();
    owner.RunDeferredWork();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HandOffChange);

// 48 kHz, blocks of 512: a 2 Hz LFO reading its table once per sample through a pinned view.
void BM_LookupBlock(benchmark::State& state) {
  constexpr int32_t kBlock = 512;
  ZSignalGenerator generator;
  std::vector<float> out(kBlock);
  double phase = 0.0;
  const double step = 2.0 / 48000.0;
  for (auto _ : state) {
    const ZSignalTableView table = generator.ReadTable();
    for (int32_t i = 0; i < kBlock; ++i) {
      out[static_cast<size_t>(i)] = static_cast<float>(table.Lookup(phase));
      phase += step;
      if (phase >= 1.0) phase -= 1.0;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_LookupBlock);

}  // namespace
