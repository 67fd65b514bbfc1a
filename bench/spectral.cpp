#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/blocks/ZAutoGainControl.h"
#include "dsp/filters/ZLinearPhaseCrossover.h"
#include "tests/dsp/DspTestSignals.h"

// Stereo host blocks of 512 samples at 48 kHz; items are channel samples, so the time per item
// is ns/sample per channel.
namespace {

constexpr int kSpectralBlock = 512;
constexpr double kSpectralRate = 48000.0;

void BM_AutoGainControl(benchmark::State& state) {
  ZAutoGainControl agc;
  agc.SetLatency(static_cast<int32_t>(state.range(0)));
  agc.Setup(2, kSpectralRate);
  const std::vector<float> in0 = Noise(kSpectralBlock, 1), in1 = Noise(kSpectralBlock, 2);
  std::vector<float> out0(kSpectralBlock), out1(kSpectralBlock);
  const float* in[] = {in0.data(), in1.data()};
  float* out[] = {out0.data(), out1.data()};
  for (auto _ : state) {
    // The same output each block, so that the gain settles instead of compounding.
    for (int i = 0; i < kSpectralBlock; ++i) out0[i] = out1[i] = 0.5f * in0[i];
    agc.MeasureInput(in, kSpectralBlock, 2);
    agc.ProcessOutput(out, kSpectralBlock, 2);
    benchmark::DoNotOptimize(out0.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * kSpectralBlock);
}

// Two bands of a stereo signal, frame size from the argument, overlap 3/4.
void BM_LinearPhaseCrossover(benchmark::State& state) {
  const double split = -30.0;
  ZCrossoverDesign design;
  design.mode = static_cast<int32_t>(state.range(0));
  design.frameSize = static_cast<int32_t>(state.range(1));
  design.sampleRate = kSpectralRate;
  design.splitValues = &split;
  design.splitCount = 1;
  design.smoothingBins = 3;
  design.tone = 3.0;
  ZLinearPhaseCrossover crossover;
  crossover.Configure(design);
  crossover.Reserve(kSpectralBlock);
  const std::vector<float> in0 = Noise(kSpectralBlock, 3), in1 = Noise(kSpectralBlock, 4);
  std::vector<float> bands[4];
  for (std::vector<float>& b : bands) b.resize(kSpectralBlock);
  const float* in[] = {in0.data(), in1.data()};
  for (auto _ : state) {
    for (int32_t b = 0; b < 2; ++b) {
      float* out[] = {bands[2 * b].data(), bands[2 * b + 1].data()};
      crossover.Process(b, in, out, kSpectralBlock);
    }
    benchmark::DoNotOptimize(bands[0].data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * kSpectralBlock);
}

}  // namespace

BENCHMARK(BM_AutoGainControl)->ArgName("latency")->Arg(0)->Arg(1024);
BENCHMARK(BM_LinearPhaseCrossover)
    ->ArgNames({"mode", "size"})
    ->ArgsProduct({{0, 1}, {1024, 4096}});
