#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "tests/dsp/DspTestSignals.h"

// The editor's 16 tap analysers fed one second of 48 kHz stereo in 512-sample blocks, as the
// plug-in hands the taps over after each block; items are stereo samples, so the time per item
// against 1e9 / 48000 = 20833 ns is the share of one core (1 % is 208 ns). Hidden: no analyser
// has a view, the goal being that the gate makes the feed nearly free; two shown: two analysers
// have a view and analyse.
namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 512;
constexpr int32_t kTaps = 16;

class NoView : public ZSpectrumAnalyzerView {
 public:
  void ShowLevelRange(bool, bool, double) override {}
  void SetAxisColors(uint32_t, uint32_t) override {}
  void Invalidate() override {}
  void SetViewOptions(uint8_t) override {}
};

void FeedTaps(benchmark::State& state, int32_t shown) {
  std::array<std::unique_ptr<ZSpectrumAnalyzer>, kTaps> analyzers;
  std::array<NoView, kTaps> views;
  for (int32_t i = 0; i < kTaps; ++i) {
    analyzers[static_cast<size_t>(i)] = std::make_unique<ZSpectrumAnalyzer>();
    analyzers[static_cast<size_t>(i)]->Setup(kRate, true);
    if (i < shown) analyzers[static_cast<size_t>(i)]->AttachView(views[static_cast<size_t>(i)]);
  }
  const std::vector<float> input[2] = {Noise(kRate, 1), Noise(kRate, 2)};
  for (auto _ : state) {
    for (int32_t at = 0; at + kBlock <= kRate; at += kBlock) {
      const float* channels[2] = {input[0].data() + at, input[1].data() + at};
      for (const std::unique_ptr<ZSpectrumAnalyzer>& analyzer : analyzers)
        analyzer->ProcessAudio(channels, channels, channels, kBlock, 2);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (kRate / kBlock) * kBlock);
}

void BM_AnalysisTapsHidden(benchmark::State& state) { FeedTaps(state, 0); }
void BM_AnalysisTapsTwoShown(benchmark::State& state) { FeedTaps(state, 2); }

}  // namespace

BENCHMARK(BM_AnalysisTapsHidden)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalysisTapsTwoShown)->Unit(benchmark::kMillisecond);
