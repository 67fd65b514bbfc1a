#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/equalizer/ZEmbeddedEqualizer.h"
#include "tests/dsp/DspTestSignals.h"

// The embedded equaliser as a module runs it: 16 bands on a stereo signal at 48 kHz in blocks
// of 512, the argument's count of them (five at most) dynamic. Reported in nanoseconds per
// sample frame (both channels) and as the real-time factor (seconds of audio per second of
// processing).
namespace {

constexpr int32_t kBands = 16;
constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

class BenchHost : public ZAudioPlugin {
 public:
  BenchHost() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Bench"), ZString()}) {
    ControllerCount = 0;
  }
};

void BM_EmbeddedEqualizer16BandsStereo(benchmark::State& state) {
  const auto dynamicBands = static_cast<int32_t>(state.range(0));
  BenchHost host;
  ZEmbeddedEqualizer eq;
  eq.Attach(&host, kBands);
  for (int32_t b = 0; b < kBands; ++b) {
    EqShape& band = eq.Band(b);
    band.Enabled = true;
    band.Type = b == 0 ? kEqBandLowShelfHO : b == kBands - 1 ? kEqBandHighShelfHO : kEqBandPeak;
    band.X = std::log10(30.0 * std::pow(1.5, b));
    band.Y = b % 2 == 0 ? 4.0 : -3.0;
    // Every third band follows its detector.
    if (b % 3 == 1 && b / 3 < dynamicBands) band.Dynamics.Depth = -6.0;
  }
  eq.Setup(2, kRate);
  eq.Update();
  const std::vector<float> inputLeft = Noise(kBlock, 1);
  const std::vector<float> inputRight = Noise(kBlock, 2);
  std::vector<float> left = inputLeft;
  std::vector<float> right = inputRight;
  float* channels[2] = {left.data(), right.data()};
  int32_t dynamic = 0;
  for (int32_t i = 0; i < eq.InstanceCount(); ++i) dynamic += eq.Instances[i].HasDynamics ? 1 : 0;
  for (auto _ : state) {
    // The same noise block every time, in place as the modules process.
    std::copy(inputLeft.begin(), inputLeft.end(), left.begin());
    std::copy(inputRight.begin(), inputRight.end(), right.begin());
    eq.Process(channels, channels, channels, kBlock, 2, nullptr);
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.counters["ns/sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlock * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
  state.counters["dynamic"] = dynamic;
  state.counters["instances"] = eq.InstanceCount();
}
BENCHMARK(BM_EmbeddedEqualizer16BandsStereo)->Arg(5)->Arg(0);

}  // namespace
