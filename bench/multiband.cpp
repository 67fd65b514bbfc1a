// The multiband container: a 6-band split with pass-through band children for every crossover
// type, in ns per sample at 48 kHz in stereo blocks of 512; and the streaming of one channel
// through a linear-phase kernel against direct convolution with the same taps.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/ZFFTFilter.h"
#include "plugin/containers/ZAudioPluginMB.h"

namespace {

constexpr int32_t kMBBenchBlock = 512;

class MBBenchBand : public ZAudioPlugin {
 public:
  explicit MBBenchBand(const ZPluginCreationContext& context) : ZAudioPlugin(context) {
    FeatureFlagsA |= kModulationDisabled;
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    for (int32_t c = 0; c < ProcessChannelCount; ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = inputs[c][i];
  }
};

class MBBenchContainer : public ZAudioPluginMB {
 public:
  MBBenchContainer() : ZAudioPluginMB({nullptr, ZString("Multiband"), ZString()}) {
    CreateBands(6, [](int32_t) {
      return std::make_unique<MBBenchBand>(ZPluginCreationContext{nullptr, ZString("Band"),
                                                                  ZString()});
    });
  }
};

void BM_MultibandSplit(benchmark::State& state) {
  MBBenchContainer mb;
  mb.InitialBandCount = 6;
  mb.Initialize();
  mb.SetSampleRate(48000.0);
  mb.HostMaxBlockSize = kMBBenchBlock;
  mb.SetChannelCount(2);
  mb.CrossoverModeParameter.GetValue().SetIndex(3);
  mb.CrossoverTypeParameter.GetValue().SetIndex(static_cast<int32_t>(state.range(0)));
  mb.Setup();
  std::vector<float> left(kMBBenchBlock), right(kMBBenchBlock), side(kMBBenchBlock, 0.0f);
  for (int32_t i = 0; i < kMBBenchBlock; ++i) {
    left[static_cast<size_t>(i)] = static_cast<float>((i * 37) % 101) / 101.0f - 0.5f;
    right[static_cast<size_t>(i)] = static_cast<float>((i * 53) % 97) / 97.0f - 0.5f;
  }
  std::vector<float> outLeft(kMBBenchBlock), outRight(kMBBenchBlock);
  float* inputs[4] = {left.data(), right.data(), side.data(), side.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  for (auto _ : state) {
    mb.ProcessBlock(inputs, outputs, kMBBenchBlock, ZTransportInfo());
    benchmark::DoNotOptimize(outLeft.data());
  }
  state.SetItemsProcessed(state.iterations() * kMBBenchBlock);
  state.counters["ns/sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kMBBenchBlock,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  mb.Uninitialize();
}
BENCHMARK(BM_MultibandSplit)->DenseRange(0, 10)->ArgName("type");

ZFFTFilter MakeBenchKernel() {
  ZFFTFilter kernel;
  kernel.DesignLowPass(1000.0, 48000.0, 1025, -1.0, true);
  kernel.Prepare();
  return kernel;
}

void BM_FFTFilterProcessChannel(benchmark::State& state) {
  ZFFTFilter kernel = MakeBenchKernel();
  ZFFTFilterState stream;
  kernel.Reserve(stream, kMBBenchBlock);
  std::vector<float> x(kMBBenchBlock, 0.25f), y(kMBBenchBlock);
  for (auto _ : state) {
    kernel.ProcessChannel(stream, x.data(), y.data(), kMBBenchBlock);
    benchmark::DoNotOptimize(y.data());
  }
  state.counters["ns/sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kMBBenchBlock,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FFTFilterProcessChannel);

// The same 1025 taps convolved directly over a history line.
void BM_DirectFIR(benchmark::State& state) {
  const ZFFTFilter kernel = MakeBenchKernel();
  const int32_t taps = kernel.GetLength();
  std::vector<float> history(static_cast<size_t>(taps + kMBBenchBlock), 0.0f);
  std::vector<float> y(kMBBenchBlock);
  for (auto _ : state) {
    std::copy(history.end() - taps, history.end(), history.begin());
    std::fill(history.begin() + taps, history.end(), 0.25f);
    const float* h = kernel.GetTaps();
    for (int32_t n = 0; n < kMBBenchBlock; ++n) {
      float sum = 0.0f;
      const float* x = history.data() + n + taps;
      for (int32_t k = 0; k < taps; ++k) sum += h[k] * x[-k];
      y[static_cast<size_t>(n)] = sum;
    }
    benchmark::DoNotOptimize(y.data());
  }
  state.counters["ns/sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kMBBenchBlock,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DirectFIR);

}  // namespace
