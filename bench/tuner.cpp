#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/analysis/ZSpectralPitchAnalyzer.h"
#include "dsp/analysis/ZTunerPitchDetector.h"

// The tuner's two detectors fed ten seconds of a six-string chord at 48 kHz in 512-sample blocks
// (goal: both together under 3 % of one core, i.e. under 0.3 s per iteration; items are samples,
// so 208 ns per item is 1 %), and one poly frame of 16384 points, a hop of 2048 samples that
// completes exactly one frame (goal: under 1 ms).
namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 512;
constexpr int32_t kSeconds = 10;

std::vector<float> Chord() {
  const double strings[] = {82.41, 110.0, 146.83, 196.0, 246.94, 329.63};
  std::vector<float> x(static_cast<size_t>(kRate * kSeconds), 0.0f);
  for (double f0 : strings)
    for (int k = 1; k <= 4; ++k)
      for (size_t i = 0; i < x.size(); ++i)
        x[i] += static_cast<float>(0.05 / k * std::sin(2 * std::numbers::pi * k * f0 * i / kRate));
  return x;
}

template <class Feed>
void FeedTenSeconds(benchmark::State& state, Feed feed) {
  const std::vector<float> x = Chord();
  for (auto _ : state) {
    for (size_t at = 0; at + kBlock <= x.size(); at += kBlock) feed(x.data() + at, kBlock);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(x.size()));
}

void BM_TunerMonoDetector(benchmark::State& state) {
  ZTunerPitchDetector detector;
  detector.SetSampleRate(kRate);
  FeedTenSeconds(state, [&](const float* s, int32_t n) { detector.Feed(s, n); });
}

void BM_TunerPolyAnalyzer(benchmark::State& state) {
  ZSpectralPitchAnalyzer analyzer;
  analyzer.SetSampleRate(kRate);
  FeedTenSeconds(state, [&](const float* s, int32_t n) { analyzer.Feed(s, n); });
}

void BM_TunerBothDetectors(benchmark::State& state) {
  ZTunerPitchDetector detector;
  detector.SetSampleRate(kRate);
  ZSpectralPitchAnalyzer analyzer;
  analyzer.SetSampleRate(kRate);
  FeedTenSeconds(state, [&](const float* s, int32_t n) {
    detector.Feed(s, n);
    analyzer.Feed(s, n);
  });
}

void BM_TunerPolyFrame(benchmark::State& state) {
  ZSpectralPitchAnalyzer analyzer;
  analyzer.SetSampleRate(kRate);
  const std::vector<float> x = Chord();
  analyzer.Feed(x.data(), analyzer.GetSize() - analyzer.GetHop());
  size_t at = static_cast<size_t>(analyzer.GetSize());
  const auto hop = static_cast<size_t>(analyzer.GetHop());
  for (auto _ : state) {
    if (at + hop > x.size()) at = static_cast<size_t>(analyzer.GetSize());
    analyzer.Feed(x.data() + at, static_cast<int32_t>(hop));
    at += hop;
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_TunerMonoDetector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TunerPolyAnalyzer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TunerBothDetectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TunerPolyFrame)->Unit(benchmark::kMicrosecond);
