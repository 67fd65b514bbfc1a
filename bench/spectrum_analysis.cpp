#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/analysis/ZSpectrumAnalysis.h"
#include "dsp/analysis/ZSpectrumCurveSettings.h"
#include "dsp/blocks/ZVariableSmoother.h"
#include "dsp/curves/ZEnvelope.h"
#include "tests/dsp/DspTestSignals.h"

// Ten seconds of 48 kHz stereo in 512-sample blocks through the analysis engine (4096 points,
// overlap 0.75, multi-resolution, all four averagers); items are channel samples, so the time per
// item is ns/sample per channel. One core at 48 kHz stereo has 1e9 / 96000 = 10417 ns per
// channel sample: 2 % of it is 208 ns.
namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 512;
constexpr int32_t kSeconds = 10;
constexpr int32_t kSize = 4096;
constexpr int32_t kLevels = 5;

ZSpectrumChannelOptions BenchOptions() {
  ZSpectrumChannelOptions o;
  o.time = 0.3;
  o.overlap = 0.75;
  return o;
}

void BM_SpectrumAnalysis(benchmark::State& state) {
  ZSpectrumAnalysis engine;
  engine.SetupAnalysis(kRate, kSize, 20000, 0.0);
  ZSpectrumChannel channels[2];
  for (ZSpectrumChannel& channel : channels) engine.ConfigureChannel(channel, BenchOptions());
  const std::vector<float> input[2] = {Noise(kRate * kSeconds, 1), Noise(kRate * kSeconds, 2)};
  for (auto _ : state) {
    for (int32_t at = 0; at < kRate * kSeconds; at += kBlock)
      for (int32_t c = 0; c < 2; ++c) engine.FeedChannel(channels[c], input[c].data() + at, kBlock);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * kRate * kSeconds);
}

// The same steps written as plain scalar loops: sample-by-sample double-precision biquads for the
// level hand-down, the window, magnitudes, logarithms and the four averagers per bin. The FFT is
// shared, as both would call the same library.
class ScalarAnalysis {
 public:
  ScalarAnalysis() {
    fft_.SetSize(kSize);
    window_.Build(kSize, ZSignalWindow::kHann, false);
    const double q[4] = {2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791};
    for (int32_t i = 0; i < 4; ++i) sections_[i].Setup(ZFilter::LowPass, 0.0, 1.0, 4.0, q[i]);
    for (Level& level : levels_) {
      level.buffer.assign(kSize, 0.0f);
      for (auto& kind : level.kinds) kind.assign(kSize / 2, 0.0f);
      level.history.assign(14 * kSize / 2, 0.0f);
    }
    frame_.assign(kSize, 0.0f);
    spectrum_.assign(kSize / 2, 0.0f);
  }

  void Feed(const float* x, int32_t n) {
    for (int32_t i = 0; i < n; ++i) Push(0, x[i]);
  }

 private:
  struct Level {
    std::vector<float> buffer;
    int32_t fill = 0;
    ZFilterState states[4];
    std::vector<float> kinds[4];
    std::vector<float> history;
    int32_t ring = 0;
    bool odd = false;
  };

  void Push(int32_t l, float v) {
    Level& level = levels_[l];
    level.buffer[static_cast<size_t>(level.fill++)] = v;
    if (level.fill < kSize) return;
    if (l + 1 < kLevels)
      for (int32_t i = kKeep; i < kSize; ++i) {
        double y = level.buffer[static_cast<size_t>(i)];
        for (int32_t s = 0; s < 4; ++s) y = sections_[s].TickClamped(level.states[s], y, 1e30);
        level.odd = !level.odd;
        if (level.odd) Push(l + 1, static_cast<float>(y));
      }
    const float* w = window_.GetValues();
    for (int32_t i = 0; i < kSize; ++i) frame_[static_cast<size_t>(i)] = level.buffer[static_cast<size_t>(i)] * w[i];
    fft_.Forward(frame_.data());
    frame_[1] = 0.0f;
    const float gain = 1.0f / window_.GetSum();
    for (int32_t k = 0; k < kSize / 2; ++k) {
      const float re = frame_[static_cast<size_t>(2 * k)], im = frame_[static_cast<size_t>(2 * k + 1)];
      spectrum_[static_cast<size_t>(k)] = std::log(std::max(std::sqrt(re * re + im * im) * gain, 1e-10f));
    }
    float* oldest = level.history.data() + static_cast<size_t>(level.ring) * (kSize / 2);
    level.ring = (level.ring + 1) % 14;
    for (int32_t k = 0; k < kSize / 2; ++k) {
      const float s = spectrum_[static_cast<size_t>(k)];
      level.kinds[0][static_cast<size_t>(k)] += s - oldest[k];
      oldest[k] = s;
      level.kinds[1][static_cast<size_t>(k)] += s;
      level.kinds[2][static_cast<size_t>(k)] = std::max(level.kinds[2][static_cast<size_t>(k)] - 0.02f, s);
      level.kinds[3][static_cast<size_t>(k)] = std::max(level.kinds[3][static_cast<size_t>(k)], s);
    }
    std::copy(level.buffer.begin() + (kSize - kKeep), level.buffer.end(), level.buffer.begin());
    level.fill = kKeep;
  }

  static constexpr int32_t kKeep = kSize * 3 / 4;
  ZFFT fft_;
  ZSignalWindow window_;
  ZFilter sections_[4];
  Level levels_[kLevels];
  std::vector<float> frame_;
  std::vector<float> spectrum_;
};

void BM_SpectrumAnalysisScalarReference(benchmark::State& state) {
  ScalarAnalysis channels[2];
  const std::vector<float> input[2] = {Noise(kRate * kSeconds, 1), Noise(kRate * kSeconds, 2)};
  for (auto _ : state) {
    for (int32_t at = 0; at < kRate * kSeconds; at += kBlock)
      for (int32_t c = 0; c < 2; ++c) channels[c].Feed(input[c].data() + at, kBlock);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * kRate * kSeconds);
}

// One display refresh: eight curves fetched and processed with the eleven-kernel bank of
// smoothing widths 1 to 1024 (goal: under 2 ms).
void BM_SpectrumCurveRefresh(benchmark::State& state) {
  ZSpectrumAnalysis engine;
  engine.SetupAnalysis(kRate, 2048, 20000, 0.0);
  ZSpectrumChannel channels[2];
  const std::vector<float> noise = Noise(kRate * 2, 3);
  for (ZSpectrumChannel& channel : channels) {
    engine.ConfigureChannel(channel, BenchOptions());
    engine.FeedChannel(channel, noise.data(), static_cast<int32_t>(noise.size()));
  }
  ZVariableSmoother smoother;
  smoother.SetWidths(1.0, 1024.0);
  ZEnvelope envelope;
  envelope.SetLine(1.0, 0.0);
  double slope = 3.0, gain = 0.0;
  ZSpectrumCurveSettings settings;
  settings.Slope = &slope;
  settings.Gain = &gain;
  settings.Smoother = &smoother;
  settings.SmoothnessEnv = &envelope;
  std::vector<float> curve(1024);
  for (auto _ : state) {
    for (int32_t k = 0; k < 8; ++k) {
      engine.GetSpectrumCurve(channels[k % 2], curve.data(), k / 2, 0.0);
      settings.Process(curve.data());
      ConvertToDecibels(curve.data());
    }
    benchmark::DoNotOptimize(curve.data());
  }
}

}  // namespace

BENCHMARK(BM_SpectrumAnalysis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpectrumAnalysisScalarReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpectrumCurveRefresh)->Unit(benchmark::kMicrosecond);
