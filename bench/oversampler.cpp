#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "dsp/blocks/ZOversampler.h"
#include "tests/dsp/DspTestSignals.h"

// One channel's round trip through the oversampler at 48 kHz in host blocks of 512: upsample,
// an identity plug-in at the high rate, downsample. Items are host-rate samples.
namespace {

constexpr int kBlock = 512;

void BM_Oversampler(benchmark::State& state) {
  const auto factor = static_cast<int32_t>(state.range(0));
  const bool highQuality = state.range(1) != 0;
  ZOversampler os;
  os.Setup(48000.0, factor, highQuality);
  ZOversamplerChannel ch;
  os.ResetChannel(ch);
  const std::vector<float> x = Noise(kBlock, 1);
  std::vector<float> y(kBlock);
  for (auto _ : state) {
    os.Upsample(ch, x.data(), kBlock);
    std::copy_n(ch.input.Data(), kBlock * factor, ch.output.Data());
    os.Downsample(ch, y.data(), kBlock, false);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.SetLabel(highQuality ? "high quality" : "normal");
}

BENCHMARK(BM_Oversampler)->ArgNames({"factor", "hq"})->ArgsProduct({{2, 4, 8}, {0, 1}});

}  // namespace
